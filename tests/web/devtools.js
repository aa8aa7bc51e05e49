// What the browser tests share: the site's server started and stopped by its process id, a
// headless Chromium driven over the DevTools protocol on a pipe (file descriptors 3 and 4,
// NUL-ended JSON messages), waits for page conditions, and a small PNG reader.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

// Starts serve.js on a free port; resolves to { url, stop }.
function StartServer(siteDir) {
  return new Promise((resolve, reject) => {
    // Its standard input is this process's pipe: the server ends when this process does,
    // however that ends.
    const child = spawn(process.execPath, [path.join(__dirname, "serve.js"), siteDir, "0", "--until-input-ends"],
                        { stdio: ["pipe", "pipe", "inherit"] });
    let output = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`the site's server ended (${code}) before it listened`)));
    child.stdout.on("data", (data) => {
      output += data;
      const line = output.match(/^(http:\/\/\S+)\n/);
      if (line) resolve({ url: line[1], stop: () => process.kill(child.pid) });
    });
  });
}

class Browser {
  constructor(extraFlags) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), "quillmere-chromium-"));
    const flags = ["--no-sandbox", "--remote-debugging-pipe", "--no-first-run", "--mute-audio",
                   `--user-data-dir=${this.profile}`, "--window-size=1400,900", ...extraFlags];
    this.child = spawn("chromium-headless-shell", flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"], detached: true });
    this.child.stderr.on("data", () => {});  // its own chatter about the missing GPU and D-Bus
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.buffer = Buffer.alloc(0);
    this.exited = new Promise((resolve) => this.child.on("exit", resolve));
    this.child.stdio[4].on("data", (data) => this.Receive(data));
  }

  Receive(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    let end;
    while ((end = this.buffer.indexOf(0)) >= 0) {
      const message = JSON.parse(this.buffer.subarray(0, end).toString("utf8"));
      this.buffer = this.buffer.subarray(end + 1);
      if (message.id && this.pending.has(message.id)) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    }
  }

  Send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }

  On(listener) { this.listeners.push(listener); }

  // A new tab, attached, with page, runtime and log events on; resolves to a Page.
  async OpenPage() {
    const { targetId } = await this.Send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.Send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId);
    this.On((message) => { if (message.sessionId === sessionId) page.Event(message); });
    await page.Send("Page.enable");
    await page.Send("Runtime.enable");
    await page.Send("Log.enable");
    return page;
  }

  async Close() {
    try {
      await Promise.race([this.Send("Browser.close"), new Promise((resolve) => setTimeout(resolve, 5000))]);
    } catch (closing) {
      // The pipe may end before the answer comes.
    }
    if (this.child.exitCode === null) process.kill(this.child.pid);
    await this.exited;
    // Its helper processes (renderer, GPU, utilities) share its process group and may still
    // be writing to the profile.
    const GroupAlive = (signal) => {
      try {
        process.kill(-this.child.pid, signal);
        return true;
      } catch (gone) {
        return false;
      }
    };
    GroupAlive("SIGTERM");
    for (const until = Date.now() + 10000; GroupAlive(0) && Date.now() < until;) {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (busy) {
      console.error(`could not remove ${this.profile}: ${busy.message}`);
    }
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];    // console errors, uncaught exceptions and error log entries
    this.console = [];
  }

  Event(message) {
    const p = message.params;
    if (message.method === "Runtime.consoleAPICalled") {
      const text = p.args.map((a) => a.value !== undefined ? String(a.value) : a.description || "").join(" ");
      this.console.push(`${p.type}: ${text}`);
      if (p.type === "error" || p.type === "assert") this.errors.push(text);
    } else if (message.method === "Runtime.exceptionThrown") {
      const d = p.exceptionDetails;
      this.errors.push(d.exception ? d.exception.description : d.text);
    } else if (message.method === "Log.entryAdded" && p.entry.level === "error") {
      this.errors.push(`${p.entry.source}: ${p.entry.text} ${p.entry.url || ""}`);
    }
  }

  Send(method, params = {}) { return this.browser.Send(method, params, this.sessionId); }

  async Evaluate(expression) {
    const result = await this.Send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) {
      throw new Error(`${expression}: ${result.exceptionDetails.exception
        ? result.exceptionDetails.exception.description : result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  // Polls expression until it is true; fails after limitMs with what. Returns its last value.
  async WaitFor(expression, what, limitMs = 60000) {
    const until = Date.now() + limitMs;
    for (;;) {
      const value = await this.Evaluate(expression);
      if (value) return value;
      if (Date.now() > until) throw new Error(`waited ${limitMs / 1000} s for ${what}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // Until the page has shown count more animation frames (of its own, not the show's).
  async WaitAnimationFrames(count) {
    await this.Evaluate(`new Promise((resolve) => { let left = ${count};
      const step = () => { if (--left <= 0) resolve(true); else requestAnimationFrame(step); };
      requestAnimationFrame(step); })`);
  }

  async Navigate(url) {
    const loaded = new Promise((resolve) => {
      this.browser.On((message) => {
        if (message.sessionId === this.sessionId && message.method === "Page.loadEventFired") resolve();
      });
    });
    await this.Send("Page.navigate", { url });
    await loaded;
  }

  async Rect(selector) {
    return this.Evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)})
      .getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
  }

  // A real click in the middle of the element: a user gesture for sound and fullscreen.
  async Click(selector) {
    const r = await this.Rect(selector);
    const at = { x: r.x + r.width / 2, y: r.y + r.height / 2, button: "left", clickCount: 1 };
    await this.Send("Input.dispatchMouseEvent", { type: "mouseMoved", x: at.x, y: at.y });
    await this.Send("Input.dispatchMouseEvent", { type: "mousePressed", ...at });
    await this.Send("Input.dispatchMouseEvent", { type: "mouseReleased", ...at });
  }

  async PressKey(key, code, keyCode) {
    const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    await this.Send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...event });
    await this.Send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
  }

  // The element's area as it is on screen, decoded.
  async Screenshot(selector) {
    const r = await this.Rect(selector);
    const shot = await this.Send("Page.captureScreenshot",
                                 { format: "png", clip: { ...r, scale: 1 }, captureBeyondViewport: false });
    return DecodePng(Buffer.from(shot.data, "base64"));
  }
}

// 8-bit RGB or RGBA, not interlaced, as Chromium and libpng write them: { width, height, rgba }.
function DecodePng(file) {
  if (file.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG file");
  let at = 8, width = 0, height = 0, type = 0;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const kind = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) {
        throw new Error("only 8-bit RGB or RGBA PNG files without interlace are read");
      }
    } else if (kind === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const channels = type === 6 ? 4 : 3;
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const above = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0, b = above[i], c = i >= channels ? above[i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predictor) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    rgba[i * 4] = pixels[i * channels];
    rgba[i * 4 + 1] = pixels[i * channels + 1];
    rgba[i * 4 + 2] = pixels[i * channels + 2];
    rgba[i * 4 + 3] = channels === 4 ? pixels[i * channels + 3] : 255;
  }
  return { width, height, rgba };
}

// The site served and a browser started for run(browser, url), both stopped afterwards.
async function WithBrowser(siteDir, flags, run) {
  const server = await StartServer(siteDir);
  const browser = new Browser(flags);
  try {
    return await run(browser, server.url);
  } finally {
    try {
      await browser.Close();
    } finally {
      server.stop();
    }
  }
}

module.exports = { StartServer, Browser, WithBrowser, DecodePng };
