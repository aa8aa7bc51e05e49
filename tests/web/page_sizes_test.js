// The page at viewport sizes other than the show's own, in headless Chromium: the page never
// scrolls, the canvas is the largest 16:9 that fits (1280x720 at most) in the middle of the
// viewport, its drawing buffer its CSS size times the device pixel ratio, the picture filling
// it; it follows a resize; the question, the "ended" box and the error box sit over the middle
// of the picture, inside the viewport.
//   node page_sizes_test.js CASE SITE_DIR
// CASE is WIDTHxHEIGHT[@RATIO] (the viewport, and its device pixel ratio, 1 unless given), or
// no-webgl@WIDTHxHEIGHT for a browser without WebGL.
"use strict";
const { WithBrowser } = require("./devtools");

const [kind, siteDir] = process.argv.slice(2);
const noWebGl = kind.startsWith("no-webgl@");
const [, width, height, ratio] = (noWebGl ? kind.slice(9) : kind).match(/^(\d+)x(\d+)(?:@(\d+(?:\.\d+)?))?$/)
  .map(Number);
const pixelRatio = ratio || 1;

function Check(condition, message) {
  if (!condition) throw new Error(message);
}

async function SetViewport(page, w, h) {
  await page.Send("Emulation.setDeviceMetricsOverride", { width: w, height: h, deviceScaleFactor: pixelRatio, mobile: false });
  await page.WaitFor(`document.documentElement.clientWidth === ${w} && document.documentElement.clientHeight === ${h}`,
                     `a ${w}x${h} viewport`);
}

// The document is exactly the viewport: no scrollbars, nothing beyond the edges.
async function CheckNoScrolling(page, w, h, when) {
  const size = await page.Evaluate(`(() => { const d = document.documentElement;
    return [d.scrollWidth, d.scrollHeight, d.clientWidth, d.clientHeight, window.innerWidth, window.innerHeight]; })()`);
  Check(size.join() === [w, h, w, h, w, h].join(), `${when}: document ${size[0]}x${size[1]}, viewport ${size[2]}x${size[3]}, ` +
        `window ${size[4]}x${size[5]}, wanted all ${w}x${h}`);
}

function Inside(rect, w, h) {
  return rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= w + 0.01 && rect.y + rect.height <= h + 0.01;
}

// The box is visible, inside the viewport, its middle on the middle of the picture's place.
async function CheckBoxOverPicture(page, selector, w, h, what) {
  Check(await page.Evaluate(`!document.querySelector("${selector}").hidden`), `${what} is hidden`);
  const box = await page.Rect(selector);
  Check(box.width > 0 && box.height > 0 && Inside(box, w, h), `${what} at ${JSON.stringify(box)} is not inside ${w}x${h}`);
  const dx = box.x + box.width / 2 - w / 2, dy = box.y + box.height / 2 - h / 2;
  Check(Math.abs(dx) <= 1 && Math.abs(dy) <= 1, `${what} is ${dx.toFixed(1)}, ${dy.toFixed(1)} off the middle`);
  console.log(`${what}: ${box.width.toFixed(0)}x${box.height.toFixed(0)} over the middle of the picture`);
}

// The canvas's place and drawing buffer at this viewport, and a picture in it that is drawn to
// all four sides.
async function CheckCanvas(page, w, h) {
  const fit = Math.min(1280, w, (h * 16) / 9);
  const rect = await page.Rect("#show");
  Check(Inside(rect, w, h), `the canvas at ${JSON.stringify(rect)} is not inside the ${w}x${h} viewport`);
  Check(Math.abs(rect.width - fit) <= 1 && Math.abs(rect.height - (fit * 9) / 16) <= 1,
        `the canvas is ${rect.width}x${rect.height}, wanted the largest 16:9 that fits, ${fit.toFixed(1)} wide`);
  Check(Math.abs(rect.x + rect.width / 2 - w / 2) <= 1 && Math.abs(rect.y + rect.height / 2 - h / 2) <= 1,
        `the canvas at ${JSON.stringify(rect)} is not in the middle`);
  const buffer = await page.Evaluate(`[document.getElementById("show").width, document.getElementById("show").height]`);
  Check(Math.abs(buffer[0] - rect.width * pixelRatio) < 1 && Math.abs(buffer[1] - rect.height * pixelRatio) < 1,
        `the drawing buffer is ${buffer.join("x")} for a canvas of ${rect.width}x${rect.height} at a ratio of ${pixelRatio}`);
  const drawn = await page.Evaluate("Module._WebShowFramesDrawn()");
  await page.WaitFor(`Module._WebShowFramesDrawn() >= ${drawn + 3}`, "frames at this size");
  const shot = await page.Screenshot("#show");
  // Black in the picture's outer rows and columns would be a picture drawn smaller or cropped.
  const dark = (x, y) => { const i = (y * shot.width + x) * 4; return shot.rgba[i] < 8 && shot.rgba[i + 1] < 8 && shot.rgba[i + 2] < 8; };
  const sides = [];
  for (const y of [2, shot.height - 3]) {
    let n = 0;
    for (let x = 0; x < shot.width; x++) n += dark(x, y);
    sides.push(n / shot.width);
  }
  for (const x of [2, shot.width - 3]) {
    let n = 0;
    for (let y = 0; y < shot.height; y++) n += dark(x, y);
    sides.push(n / shot.height);
  }
  Check(sides.every((share) => share < 0.5), `the picture leaves sides black: ${sides.map((s) => s.toFixed(2)).join(", ")}`);
  console.log(`${w}x${h}: canvas ${rect.width.toFixed(1)}x${rect.height.toFixed(1)} at ${rect.x.toFixed(1)}, ` +
              `${rect.y.toFixed(1)}, drawing buffer ${buffer.join("x")}, the picture drawn to every side`);
}

async function Run(browser, url) {
  const page = await browser.OpenPage();
  await SetViewport(page, width, height);
  await page.Navigate(url);
  await page.WaitFor(`quillmerePage.state === "question"`, "the question");
  await CheckNoScrolling(page, width, height, "the question");
  await CheckBoxOverPicture(page, "#question", width, height, "the question");
  const hint = await page.Evaluate(`document.getElementById("question").innerText`);
  Check(/Quillmere/.test(hint) && /Escape ends the show/.test(hint), `the question screen says: ${hint}`);
  await page.Click("#no");
  if (noWebGl) {
    await page.WaitFor(`quillmerePage.state === "failed"`, "the error");
    await CheckNoScrolling(page, width, height, "the error");
    await CheckBoxOverPicture(page, "#error", width, height, "the error box");
    const shown = await page.Evaluate(`document.getElementById("error").innerText`);
    Check(/^you have error\n+.*WebGL/.test(shown), `the error box says: ${shown}`);
    console.log(`the error box says: ${shown.replace(/\n+/g, " / ")}`);
    return;
  }
  await page.WaitFor(`quillmerePage.state === "running" && Module._WebShowFramesDrawn() >= 10`, "the show to run");
  await CheckNoScrolling(page, width, height, "the show");
  await CheckCanvas(page, width, height);
  // A resize to another shape: the canvas follows.
  const [otherWidth, otherHeight] = width > height * 1.5 ? [Math.round(width * 0.6), height] : [width, Math.round(height * 0.6)];
  await SetViewport(page, otherWidth, otherHeight);
  await CheckNoScrolling(page, otherWidth, otherHeight, "the show after a resize");
  await CheckCanvas(page, otherWidth, otherHeight);
  await page.PressKey("Escape", "Escape", 27);
  await page.WaitFor(`quillmerePage.state === "ended"`, "the show to end on Escape");
  await CheckNoScrolling(page, otherWidth, otherHeight, "the end");
  await CheckBoxOverPicture(page, "#ended", otherWidth, otherHeight, "the \"ended\" box");
  Check(page.errors.length === 0, `console errors:\n  ${page.errors.join("\n  ")}`);
}

WithBrowser(siteDir, noWebGl ? ["--disable-3d-apis"] : [], Run).then(() => process.exit(0), (error) => {
  console.error(`page_sizes_test ${kind}: ${error.message}`);
  process.exit(1);
});
