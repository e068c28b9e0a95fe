// One tab of the browser: navigation, evaluation, console lines, real touch input and screenshots.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    this.waiters = new Set();
    browser.on((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === "Runtime.consoleAPICalled") {
        const text = message.params.args.map((a) => a.value ?? a.description ?? "").join(" ");
        this.console.push(text);
      } else if (message.method === "Runtime.exceptionThrown") {
        const details = message.params.exceptionDetails;
        this.errors.push(details.exception?.description ?? details.text);
      }
      for (const waiter of this.waiters) waiter(message);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // A phone-sized screen (portrait unless wider than tall) at `scale` device pixels per CSS pixel (1 unless
  // given), with touch.
  async init({ width, height, scale = 1 }) {
    await this.send("Page.enable");
    await this.send("Runtime.enable");
    await this.send("Network.enable");
    await this.send("Performance.enable");
    await this.send("Emulation.setDeviceMetricsOverride", {
      width, height, deviceScaleFactor: scale, mobile: true,
      screenOrientation: width > height ? { type: "landscapePrimary", angle: 90 } : { type: "portraitPrimary", angle: 0 },
    });
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    this.width = width;
    this.height = height;
  }

  event(method, timeout = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiters.delete(waiter);
        reject(new Error(`no ${method} within ${timeout} ms`));
      }, timeout);
      const waiter = (message) => {
        if (message.method !== method) return;
        clearTimeout(timer);
        this.waiters.delete(waiter);
        resolve(message.params);
      };
      this.waiters.add(waiter);
    });
  }

  async goto(url) {
    const loaded = this.event("Page.loadEventFired");
    const result = await this.send("Page.navigate", { url });
    if (result.errorText) throw new Error(`navigation to ${url}: ${result.errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.event("Page.loadEventFired");
    await this.send("Page.reload", { ignoreCache: false });
    await loaded;
  }

  async evaluate(expression) {
    const result = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      throw new Error(`${expression}: ${result.exceptionDetails.exception?.description ?? result.exceptionDetails.text}`);
    }
    return result.result.value;
  }

  // Polls an expression until it is truthy; its value is returned.
  async waitFor(expression, { timeout = 20000, what = expression } = {}) {
    const end = Date.now() + timeout;
    let last;
    for (;;) {
      try {
        last = await this.evaluate(expression);
        if (last) return last;
      } catch (error) {
        last = error.message; // the page may be between documents
      }
      if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
      await sleep(50);
    }
  }

  scene() {
    return this.evaluate("window.tessora?.scene?.() ?? null");
  }

  waitForScene(name, timeout = 20000) {
    return this.waitFor(`window.tessora?.scene?.() === ${JSON.stringify(name)}`, { timeout, what: `scene ${name}` });
  }

  point(name) {
    return this.evaluate(`window.tessora.screenPoint(${JSON.stringify(name)})`);
  }

  names(tag) {
    return this.evaluate(`window.tessora.names(${JSON.stringify(tag)})`);
  }

  async waitForConsole(test, timeout = 30000) {
    const end = Date.now() + timeout;
    for (;;) {
      const line = this.console.find(test);
      if (line !== undefined) return line;
      if (Date.now() > end) throw new Error(`no such console line within ${timeout} ms; last lines:\n${this.console.slice(-15).join("\n")}`);
      await sleep(50);
    }
  }

  touch(type, points) {
    return this.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  // A finger down and up on one point, held for a few frames as a person's tap is.
  async tap(x, y, holdMs = 80) {
    await this.touch("touchStart", [[x, y]]);
    await sleep(holdMs);
    await this.touch("touchEnd", []);
  }

  async tapObject(name) {
    const p = await this.point(name);
    if (!p) throw new Error(`no active object ${name} on screen`);
    await this.tap(p.x, p.y);
    return p;
  }

  async swipe(x, y, dx, dy, { steps = 12, stepMs = 16 } = {}) {
    await this.touch("touchStart", [[x, y]]);
    for (let i = 1; i <= steps; ++i) {
      await sleep(stepMs);
      await this.touch("touchMove", [[x + (dx * i) / steps, y + (dy * i) / steps]]);
    }
    await sleep(stepMs);
    await this.touch("touchEnd", []);
  }

  // A key pressed and let go, as a keyboard sends it: `key` is the DOM key ("Enter", "ArrowLeft", "h"), `code`
  // its place ("KeyH"); modifiers are "control" and "shift".
  async key(key, { code = key, keyCode = 0, modifiers = [] } = {}) {
    const bits = (modifiers.includes("control") ? 2 : 0) | (modifiers.includes("shift") ? 8 : 0);
    const event = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers: bits };
    await this.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...event });
    await sleep(50);
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
    await sleep(50);
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }

  setOffline(offline) {
    return this.send("Network.emulateNetworkConditions", {
      offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
  }
}

export { sleep };
