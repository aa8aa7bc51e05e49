// Benchmark: frames per second of the live page at 1280x720 in headless Chromium, counted
// over ten seconds of the show after it has settled.
//   node page_fps.js SITE_DIR
"use strict";
const { WithBrowser } = require("./devtools");

async function Main() {
  await WithBrowser(process.argv[2], [], async (browser, url) => {
    const page = await browser.OpenPage();
    await page.Navigate(url);
    await page.WaitFor(`quillmerePage.state === "question"`, "the question");
    await page.Click("#no");
    await page.WaitFor(`Module._WebShowFramesDrawn() >= 60`, "the show drawing frames");
    const fps = await page.Evaluate(`new Promise((resolve) => {
      const frames = Module._WebShowFramesDrawn(), start = performance.now();
      setTimeout(() => resolve((Module._WebShowFramesDrawn() - frames) * 1000 / (performance.now() - start)), 10000);
    })`);
    const size = await page.Evaluate(`document.getElementById("show").width + "x" + document.getElementById("show").height`);
    console.log(`live page at ${size}: ${fps.toFixed(1)} frames per second`);
  });
}

Main().catch((error) => {
  console.error(`page_fps: ${error.message}`);
  process.exit(1);
});
