// The stepped page (the show on a virtual clock, the device moved by hand) against
// quillmere-capture's stills: the same frames at the same song times, each within 1% RMS
// error over the whole picture (edges may differ).
//   node stills_test.js SITE_DIR QUILLMERE_CAPTURE
// With QUILLMERE_KEEP_STILLS=DIR the page's frames that differ too much are kept there.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { WithBrowser, DecodePng } = require("./devtools");

const [siteDir, captureTool] = process.argv.slice(2);
const fps = 20;
// One in each scene of the song: the two kinds of chains, the plate rows, both tunnels.
const times = [3, 10, 20, 40, 70];
const largestError = 0.01;
const framesPerCall = 100;

// The root of the mean squared difference over the red, green and blue of every pixel, 0..1.
function RmsError(a, b) {
  if (a.width !== b.width || a.height !== b.height) throw new Error("the pictures differ in size");
  let sum = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    for (let k = 0; k < 3; k++) {
      const d = a.rgba[i + k] - b.rgba[i + k];
      sum += d * d;
    }
  }
  return Math.sqrt(sum / (a.width * a.height * 3)) / 255;
}

function PngFileName(t) {
  return `t${String(Math.floor(t)).padStart(4, "0")}.${String(Math.round((t % 1) * 1000)).padStart(3, "0")}.png`;
}

async function Main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-stills-"));
  let failures = 0;
  try {
    execFileSync(captureTool, ["--at", times.join(","), "--out", folder, "--fps", String(fps)], { stdio: "ignore" });
    await WithBrowser(siteDir, [], async (browser, url) => {
      const page = await browser.OpenPage();
      await page.Navigate(url + "?step");
      await page.WaitFor(`quillmerePage.state === "running"`, "the stepped show to start");
      let next = 0;
      for (const t of times) {
        const frame = Math.round(t * fps);
        let picture = "";
        while (next <= frame) {
          const last = Math.min(frame, next + framesPerCall - 1);
          picture = await page.Evaluate(`quillmereStep(${next}, ${last}, ${fps})`);
          if (!picture) throw new Error(`the stepped page refused frames ${next} to ${last}`);
          next = last + 1;
        }
        const png = Buffer.from(picture.replace(/^data:image\/png;base64,/, ""), "base64");
        const error = RmsError(DecodePng(png), DecodePng(fs.readFileSync(path.join(folder, PngFileName(t)))));
        if (error > largestError) failures++;
        console.log(`song time ${t} s (frame ${frame}): ${(error * 100).toFixed(3)}% RMS error  ` +
                    (error <= largestError ? "ok" : "TOO FAR"));
        if (error > largestError && process.env.QUILLMERE_KEEP_STILLS) {
          fs.writeFileSync(path.join(process.env.QUILLMERE_KEEP_STILLS, `web-${PngFileName(t)}`), png);
        }
      }
      if (page.errors.length) throw new Error(`console errors:\n  ${page.errors.join("\n  ")}`);
    });
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  if (failures) throw new Error(`${failures} of ${times.length} frames differ from the capture by more than 1%`);
}

Main().then(() => process.exit(0), (error) => {
  console.error(`stills_test: ${error.message}`);
  process.exit(1);
});
