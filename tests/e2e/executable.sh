#!/usr/bin/env bash
# The Windows show as a file: a 32-bit PE executable for i386 with a GUI subsystem, importing
# only system DLLs and no C runtime start-up, at most 56 KiB with the song inside and nothing
# a packer does (its own sections, a section both writable and executable, other alignment).
# Prints the size of each part.
source "$(dirname "$0")/lib.sh"
require_show windows
exe=$QUILLMERE_WINDOWS
objdump=i686-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "no $objdump"

headers=$("$objdump" -x "$exe")
grep -q "file format pei-i386" <<<"$headers" || fail "not a PE32 i386 executable: $(head -3 <<<"$headers")"
grep -Eq "^Subsystem[[:space:]]+0*2[[:space:]]" <<<"$headers" || fail "not a GUI program: $(grep ^Subsystem <<<"$headers")"

# Names as the DLLs spell them, compared without case.
allowed="kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll winmm.dll msvcrt.dll"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
for dll in $dlls; do
  [[ " $allowed " == *" $dll "* ]] || fail "imports $dll, which is not a system DLL of the show"
done
# A program with the C runtime's start-up imports these to build argv and run constructors.
for startup in __getmainargs __wgetmainargs _initterm __set_app_type _cexit; do
  if awk '/DLL Name:/ {dll=tolower($3)} dll=="msvcrt.dll" && $NF=="'"$startup"'" {found=1} END {exit !found}' \
    <<<"$headers"; then
    fail "imports $startup from msvcrt: the C runtime start-up is linked in"
  fi
done

grep -Eq "^FileAlignment[[:space:]]+0*200$" <<<"$headers" || fail "file alignment is not 512: $(grep ^FileAlignment <<<"$headers")"
grep -q "NX_COMPAT" <<<"$headers" || fail "the no-execute flag is off"

# Only the sections a linker writes; packers add their own (UPX0, .aspack, ...) and a stub,
# and unpack into a section that is writable and executable at once.
writable_code=$("$objdump" -h "$exe" | awk '$1 ~ /^[0-9]+$/ { name = $2; getline; if (/CODE/ && !/READONLY/) print name }')
[ -z "$writable_code" ] || fail "section $writable_code is both writable and executable"
sections=$("$objdump" -h "$exe" | awk '$1 ~ /^[0-9]+$/ { print $2, $3 }')
while read -r name hex; do
  size=$((16#$hex))
  case $name in
    .text | .data | .rdata | .bss | .idata | .reloc | .eh_fram | .eh_frame | .CRT | .tls) ;;
    *) fail "section $name is not one a linker writes" ;;
  esac
  printf '  %-9s %6d bytes\n' "$name" "$size"
done <<<"$sections"

"$E2E_CHECK" embeds "$exe" "$QUILLMERE_SONG" || fail "the song is not carried"
size=$(stat -c %s "$exe")
# 56 KiB leaves 8 KiB of the 64 KiB an intro may weigh for what the show is still to gain; a
# change that grows the program past it must make room first (tools/bench/exe_size.sh).
echo "quillmere.exe: $size bytes of at most 57344"
[ "$size" -le 57344 ] || fail "quillmere.exe is $size bytes, more than 56 KiB"
echo "PASS: windows executable"
