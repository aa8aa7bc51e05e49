// The site in headless Chromium, as a viewer meets it.
//   node page_test.js CASE SITE_DIR QUILLMERE_XM SONG_XM
// CASE is one of:
//   no        the question answered No by a real click: no console error, the opening scene
//             drawn and changing, the AudioContext running, the samples played equal to the
//             native render for 5 s, Escape stops sound and drawing, the page offers a restart
//   yes       the question answered Yes: fullscreen asked for the canvas, the show runs
//   return    Return answers Yes, as the Yes button does; leaving fullscreen (the browser's
//             own Escape) ends the show as Escape does
//   escape    Escape answers No; Escape lets no page make sound, so the sound starts with
//             the next click, and the picture then follows it
//   fallback  no AudioWorklet: the ScriptProcessor plays the same samples
//   no-audio  a browser without Web Audio: the show runs silent and the page says so
//   no-webgl  a browser without WebGL: "you have error" and the reason, on the page and console
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { WithBrowser } = require("./devtools");

const [kind, siteDir, xmTool, songFile] = process.argv.slice(2);
const checkedSeconds = 5;
const darkRed = [26, 0, 0];  // the show's clear colour, 0.1 red

function Check(condition, message) {
  if (!condition) throw new Error(message);
}

// Pixels near the background colour, and pixels far from it (boxes, overlays).
function Census(shot) {
  let background = 0, drawn = 0;
  const n = shot.width * shot.height;
  for (let i = 0; i < n; i++) {
    const d = Math.abs(shot.rgba[i * 4] - darkRed[0]) + Math.abs(shot.rgba[i * 4 + 1] - darkRed[1]) +
              Math.abs(shot.rgba[i * 4 + 2] - darkRed[2]);
    if (d <= 12) background++;
    else if (d >= 60) drawn++;
  }
  return { background: background / n, drawn: drawn / n };
}

function ChangedShare(a, b) {
  let changed = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (Math.abs(a.rgba[i] - b.rgba[i]) + Math.abs(a.rgba[i + 1] - b.rgba[i + 1]) +
        Math.abs(a.rgba[i + 2] - b.rgba[i + 2]) > 24) changed++;
  }
  return changed / (a.width * a.height);
}

function NativeSamples(seconds) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-page-"));
  try {
    const wav = path.join(folder, "native.wav");
    execFileSync(xmTool, ["render", songFile, "-o", wav, "--seconds", String(seconds)], { stdio: "ignore" });
    const file = fs.readFileSync(wav);
    Check(file.toString("latin1", 36, 40) === "data", "the native render has no plain PCM header");
    return file.subarray(44);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The first bytes of what the page's output played, in order.
async function RecordedSamples(page, bytes) {
  const base64 = await page.Evaluate(`(() => {
    const runs = Module.pageAudio.recorded;
    let total = 0;
    for (const run of runs) total += run.length;
    const all = new Int16Array(total);
    let at = 0;
    for (const run of runs) { all.set(run, at); at += run.length; }
    const bytes = new Uint8Array(all.buffer, 0, Math.min(all.byteLength, ${bytes}));
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text); })()`);
  return Buffer.from(base64, "base64");
}

async function CheckSamplesMatchNative(page) {
  const bytes = checkedSeconds * 44100 * 4;
  await page.WaitFor(`Module.pageAudio.playedBytes >= ${bytes}`, `${checkedSeconds} s of sound played`, 120000);
  const played = await RecordedSamples(page, bytes);
  const native = NativeSamples(checkedSeconds + 1).subarray(0, bytes);
  Check(played.length === bytes, `the page recorded ${played.length} bytes, not ${bytes}`);
  for (let i = 0; i < bytes; i += 2) {
    if (played.readInt16LE(i) !== native.readInt16LE(i)) {
      throw new Error(`the sound played differs from the native render at frame ${i >> 2}: ` +
                      `${played.readInt16LE(i)} instead of ${native.readInt16LE(i)}`);
    }
  }
  console.log(`${checkedSeconds} s of sound played, byte for byte the native render`);
}

async function CheckOpeningScene(page, fullscreen) {
  await page.WaitFor(`Module._WebShowFramesDrawn() >= 30`, "the show drawing frames");
  const first = await page.Screenshot("#show");
  // In fullscreen the canvas fills the browser's window, the picture letterboxed in it.
  const size = fullscreen ? [1400, 900] : [1280, 720];
  Check(first.width === size[0] && first.height === size[1], `the canvas shows at ${first.width}x${first.height}`);
  const census = Census(first);
  Check(census.background > 0.3, `only ${(census.background * 100).toFixed(1)}% of the picture is the dark red background`);
  Check(census.drawn > 0.01, `only ${(census.drawn * 100).toFixed(2)}% of the picture is drawn over the background`);
  const drawn = await page.Evaluate("Module._WebShowFramesDrawn()");
  await page.WaitFor(`Module._WebShowFramesDrawn() >= ${drawn + 10}`, "ten more frames");
  const second = await page.Screenshot("#show");
  const changed = ChangedShare(first, second);
  Check(changed > 0.002, `the picture did not change between screenshots (${(changed * 100).toFixed(2)}%)`);
  console.log(`opening scene: ${(census.background * 100).toFixed(0)}% background, ` +
              `${(census.drawn * 100).toFixed(1)}% drawn, ${(changed * 100).toFixed(1)}% changed`);
}

async function CheckEscapeEnds(page, leaveFullscreen) {
  if (leaveFullscreen) await page.Evaluate("document.exitFullscreen().then(() => true)");
  else await page.PressKey("Escape", "Escape", 27);
  await page.WaitFor(`quillmerePage.state === "ended"`, "the show to end on Escape");
  const drawn = await page.Evaluate("Module._WebShowFramesDrawn()");
  const played = await page.Evaluate("Module.pageAudio.playedBytes");
  await page.WaitAnimationFrames(20);
  Check(await page.Evaluate("Module._WebShowFramesDrawn()") === drawn, "frames are still drawn after Escape");
  Check(await page.Evaluate("Module.pageAudio.playedBytes") === played, "sound still plays after Escape");
  Check(await page.Evaluate("Module.pageAudio.node === null"), "the sound output is still connected");
  Check(await page.Evaluate(`document.getElementById("sound").hidden`), "the note about sound stays after the end");
  Check(await page.Evaluate(`!document.getElementById("ended").hidden`), "the page does not say the show ended");
  const last = await page.Screenshot("#show");
  Check(Census(last).drawn > 0.01, "the last picture did not stay on the canvas");
  console.log(`${leaveFullscreen ? "leaving fullscreen" : "Escape"}: sound and drawing stopped, ` +
              "the last picture stays, a restart is offered");
}

async function RunLive(browser, url, answer) {
  const page = await browser.OpenPage();
  const query = answer === "fallback" ? "?record&audio=fallback" : "?record";
  await page.Navigate(url + query);
  await page.WaitFor(`quillmerePage.state === "question"`, "the question");
  if (answer === "no-audio") await page.Evaluate("window.AudioContext = window.webkitAudioContext = undefined");
  if (answer === "return") await page.PressKey("Enter", "Enter", 13);
  else if (answer === "escape") await page.PressKey("Escape", "Escape", 27);
  else await page.Click(answer === "yes" ? "#yes" : "#no");
  await page.WaitFor(`quillmerePage.state === "running"`, "the show to start");
  if (answer === "escape") {
    const note = await page.Evaluate(`!document.getElementById("sound").hidden`);
    const state = await page.Evaluate("Module.pageAudio.context.state");
    // A browser that counts Escape as a gesture runs the sound at once and shows no note.
    Check(note === (state !== "running"), `sound ${state}, the note to click ${note ? "shown" : "hidden"}`);
    if (note) {
      await page.Click("#show");
      await page.WaitFor(`document.getElementById("sound").hidden`, "the note to go once sound runs");
      console.log("the click after Escape started the sound");
    }
  }
  const audioKind = await page.Evaluate("quillmerePage.audioKind");
  const wanted = { fallback: "script-processor", "no-audio": "none" }[answer] || "worklet";
  Check(audioKind === wanted, `the sound plays through ${audioKind}, not ${wanted}`);
  if (answer === "no-audio") {
    Check(await page.Evaluate(`/no sound/.test(document.getElementById("sound").innerText)`),
          "the page does not say that it plays no sound");
    console.log("the show runs silent and the page says so");
  } else {
    await page.WaitFor(`Module.pageAudio.context.state === "running"`, "the AudioContext to run");
    console.log(`the show runs, sound through ${audioKind}`);
  }
  const fullscreen = await page.Evaluate("quillmerePage.fullscreenRequested");
  Check(fullscreen === (answer === "yes" || answer === "return"), `fullscreen requested: ${fullscreen}`);
  if (fullscreen) {
    await page.WaitFor(`document.fullscreenElement === document.getElementById("show")`, "the canvas in fullscreen");
    console.log("the canvas went fullscreen");
  }
  await CheckOpeningScene(page, fullscreen);
  if (answer === "no" || answer === "fallback") await CheckSamplesMatchNative(page);
  if (answer === "escape") {
    const played = await page.Evaluate("Module.pageAudio.playedBytes");
    await page.WaitFor(`Module.pageAudio.playedBytes > ${played}`, "the sound to play on");
  }
  await CheckEscapeEnds(page, answer === "return");
  if (answer === "no") {
    await page.Click("#again");
    await page.WaitFor(`quillmerePage.state === "running" && Module._WebShowFramesDrawn() >= 10`, "the show to run again");
    console.log("started again");
  }
  Check(page.errors.length === 0, `console errors:\n  ${page.errors.join("\n  ")}`);
}

async function RunWithoutWebGl(browser, url) {
  const page = await browser.OpenPage();
  await page.Navigate(url);
  await page.WaitFor(`quillmerePage.state === "question"`, "the question");
  await page.Click("#no");
  await page.WaitFor(`quillmerePage.state === "failed"`, "the error");
  const shown = await page.Evaluate(`document.getElementById("error").innerText`);
  Check(/you have error/.test(shown) && /WebGL/.test(shown), `the page shows: ${shown}`);
  Check(page.errors.some((e) => /you have error: .*WebGL/.test(e)), `the console has: ${page.errors.join(" | ")}`);
  console.log(`without WebGL the page shows: ${shown.replace(/\n/g, " / ")}`);
}

async function Main() {
  await WithBrowser(siteDir, kind === "no-webgl" ? ["--disable-3d-apis"] : [], (browser, url) =>
    kind === "no-webgl" ? RunWithoutWebGl(browser, url) : RunLive(browser, url, kind));
}

Main().then(() => process.exit(0), (error) => {
  console.error(`page_test ${kind}: ${error.message}`);
  process.exit(1);
});
