// The fixed-function layer's cases (gl_layer_page.cpp) in headless Chromium's WebGL.
//   node gl_layer_test.js FOLDER   (the folder holding gl_layer_page.html, .js and .wasm)
"use strict";
const { WithBrowser } = require("./devtools");

async function Main() {
  await WithBrowser(process.argv[2], [], async (browser, url) => {
    const page = await browser.OpenPage();
    await page.Navigate(url + "gl_layer_page.html");
    await page.WaitFor(`typeof window.glLayerOutcome === "string"`, "the cases to run");
    const outcome = await page.Evaluate("window.glLayerOutcome");
    if (page.errors.length) throw new Error(`console errors:\n  ${page.errors.join("\n  ")}`);
    if (outcome) throw new Error(`cases that failed:\n${outcome}`);
    console.log("every GL layer case drew what OpenGL draws");
  });
}

Main().then(() => process.exit(0), (error) => {
  console.error(`gl_layer_test: ${error.message}`);
  process.exit(1);
});
