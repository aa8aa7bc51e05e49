// Output checks with the system's reason for each failure.
#include "output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Tests whether the capture's outputs can be made, and makes and removes the scratch folder. The
// two name checks return their finding as text, empty when there is none; the checks that touch
// the disk return false and fill error, worded here from the attempt and the system's error
// number. They can leave something behind: CheckVideoOutput an empty file, flagged by created, and
// CheckStillsFolder the folders it had to make.
std::string Reason(const std::string& what, int number) { return what + ": " + std::strerror(number); }

// Every stat failure counts as absent, including a link whose target is gone, since stat follows
// links.
bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string VideoNameProblem(const std::string& path, bool force) {
  if (path == "-") {
    if (isatty(STDOUT_FILENO) == 1)
      return "standard output is a terminal; send the video to a file or a pipe (--video - > show.mp4)";
    return "";
  }
  std::string extension = std::filesystem::path(path).extension().string();
  // SHOW.MP4 passes like show.mp4. The cast matters because tolower is undefined for negative char
  // values.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".mp4" && extension != ".m4v" && extension != ".mov" && extension != ".mkv")
    return path + ": the name must end in .mp4, .m4v, .mov or .mkv (or use --video - for standard output)";
  struct stat status {};
  // A directory is no file to replace: opening it says so, as for any unwritable name.
  if (!force && stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
    return path + ": already exists (--force replaces it)";
  return "";
}

std::string ExistingStill(const std::vector<std::string>& paths, bool force) {
  if (force) return "";
  for (const std::string& path : paths)
    if (Exists(path)) return path;
  return "";
}

bool CheckVideoOutput(const std::string& path, bool& created, std::string& error) {
  created = false;
  if (path == "-") return true;
  // With O_EXCL the open fails if the name exists, so created is true only when this very call
  // made the file, even if another process makes it at the same moment.
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    file = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // replaced at the end, not before
  }
  if (file < 0) {
    error = Reason("cannot write " + path, errno);
    return false;
  }
  close(file);
  return true;
}

bool CheckStillsFolder(const std::string& folder, std::string& error) {
  std::error_code failure;
  // Not judged here: the stat below decides, and failure only supplies the reason when no folder
  // results.
  std::filesystem::create_directories(folder, failure);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    error = Reason("cannot make the folder " + folder, failure ? failure.value() : errno);
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    error = Reason("cannot write stills into " + folder, ENOTDIR);
    return false;
  }
  // Making a file in a folder takes both write and search permission on it.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    error = Reason("cannot write stills into " + folder, errno);
    return false;
  }
  return true;
}

bool MakeScratchFolder(const std::string& output, std::string& folder, std::string& error) {
  std::string parent;
  if (output == "-") {
    const char* temporary = std::getenv("TMPDIR");
    parent = temporary && *temporary ? temporary : "/tmp";
  } else {
    parent = std::filesystem::path(output).parent_path().string();
    // A bare show.mp4 has no parent path; without the dot the pattern would begin with a slash and
    // name a folder in the root.
    if (parent.empty()) parent = ".";
  }
  std::string pattern = parent + "/.quillmere-capture-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable copy ending in a null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = Reason("cannot make a scratch folder in " + parent, errno);
    return false;
  }
  folder = name.data();
  return true;
}

void RemoveScratchFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}
