// Detecting the Internet connection type in a real browser. The sandbox has
// no WAN network and sends nothing: with the cable in (the root's
// /tmp/port_status begins with "1") nothing answers the router's detection,
// without it the link is down, and the page tells the user each in words.
// For the other results the test writes the code the detection would leave
// into the root itself and watches the page wait for it and explain it.
// Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const GUEST = { username: "guest", password: "guest" };
// A real detection in the sandbox ends within seconds; the page asks every 2 s.
const SETTLE_MS = 30000;

const NOTHING_ANSWERED =
  "No Internet service was detected. If your Internet provider gave you a fixed (static) IP address, enter it. " +
  "Otherwise check the cable between the Internet port of the router and your modem, and detect again.";
const NO_CABLE =
  "The Internet cable is not connected to the Internet port of the router. " +
  "Connect the cable from your modem and detect again.";

let browser;

function tmp(name) {
  return path.join(ROOT, "tmp", name);
}
function code(value) {
  const bytes = Buffer.alloc(4);
  bytes.writeInt32LE(value);
  return bytes;
}
function setDetection(value) {
  writeFileSync(tmp("det_wan_type"), code(value));
}
function plugCable(on) {
  if (on) writeFileSync(tmp("port_status"), "1\n");
  else rmSync(tmp("port_status"), { force: true });
}

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
});

after(async () => {
  await browser?.close();
  rmSync(tmp("port_status"), { force: true });
  rmSync(tmp("det_wan_type"), { force: true });
});

// The shell with its pages; every post to func.cgi is noted.
async function session(who = ADMIN) {
  const context = await browser.newContext({ httpCredentials: { ...who, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  const posts = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("request", (request) => {
    if (request.method() === "POST" && request.url().includes("/func.cgi?")) {
      posts.push({ page: decodeURIComponent(request.url()).split("?/")[1].split(" ")[0], body: request.postData() });
    }
  });
  return { context, page, errors, posts };
}

async function frameShows(page, name) {
  await page.waitForFunction(
    (want) => {
      const frame = document.getElementById("formframe");
      const doc = frame && frame.contentDocument;
      return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/" + want);
    },
    name,
    { timeout: SETTLE_MS },
  );
}

// Runs `action` and waits until the frame holds a new document.
async function reloadedBy(page, action) {
  await page.evaluate(() => { document.getElementById("formframe").contentWindow.earlier_copy = true; });
  await action();
  await page.waitForFunction(() => {
    const frame = document.getElementById("formframe").contentWindow;
    return frame && !frame.earlier_copy && frame.document.readyState === "complete";
  });
}

async function internetSetup(page) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='BAS_ether.htm']").click();
  await frameShows(page, "BAS_ether.htm");
  return page.frameLocator("#formframe");
}

async function resultSays(frame, text) {
  await assert.doesNotReject(frame.locator("#det_result").filter({ hasText: text }).waitFor());
  assert.equal(await frame.locator("#busy_row").isVisible(), false);
}

test("detection: Detect on the Internet setup waits for the router and finds nothing answering", async () => {
  plugCable(true);
  setDetection(10001); // left by an earlier detection: the new one resets it
  const { context, page, errors, posts } = await session();
  try {
    const frame = await internetSetup(page);
    await frame.locator("#detect_button").click();
    await frameShows(page, "BRS_detwan.htm");
    await resultSays(frame, NOTHING_ANSWERED);
    assert.deepEqual(posts, [{ page: "BRS_detwan.htm", body: "submit_flag=wizard_detwan" }]);

    // Continue takes the result back: nothing answered leaves a fixed address.
    await frame.locator("#continue_button").click();
    await frameShows(page, "BAS_ether.htm");
    assert.equal(await frame.locator("#assign_static").isChecked(), true);
    assert.equal(await frame.locator("#detected_note").textContent(), "Detected connection type: Fixed (static) IP address");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("detection: without the cable the page says so; detect again and quick detect ask the router once more", async () => {
  plugCable(false);
  const { context, page, errors, posts } = await session();
  try {
    const frame = await internetSetup(page);
    await frame.locator("#detect_button").click();
    await frameShows(page, "BRS_detwan.htm");
    await resultSays(frame, NO_CABLE);
    assert.equal(await frame.locator("#continue_button").isVisible(), false);

    // Plugged in meanwhile: a quick detection then finds nothing answering.
    await reloadedBy(page, () => frame.locator("#again_button").click());
    await resultSays(frame, NO_CABLE);
    plugCable(true);
    await reloadedBy(page, () => frame.locator("#quick_button").click());
    await resultSays(frame, NOTHING_ANSWERED);
    assert.deepEqual(posts, [
      { page: "BRS_detwan.htm", body: "submit_flag=wizard_detwan" },
      { page: "BRS_detwan.htm", body: "submit_flag=wizard_detwan" },
      { page: "BRS_detwan.htm", body: "submit_flag=wizard_detquick" },
    ]);

    await frame.locator("#back_button").click();
    await frameShows(page, "BAS_ether.htm");
    assert.equal(await frame.locator("#detected_note").isVisible(), false);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// While the code reads "running" the page shows its progress and asks again;
// each finished code is told in its own words and hands its type back.
test("detection: the page waits while the detection runs, then explains each result", async () => {
  const cases = [
    { code: 10001, text: "dynamic IP address (DHCP)", radio: "assign_dhcp", note: "Dynamic IP address (DHCP)" },
    { code: 10002, text: "uses PPPoE: enter the login your Internet provider gave you", note: "PPPoE" },
    { code: 10007, text: "uses PPTP: enter the login and the server address", note: "PPTP" },
    { code: 10006, text: "uses a BigPond login", note: "BigPond" },
    { code: 10003, text: NOTHING_ANSWERED, radio: "assign_static", note: "Fixed (static) IP address" },
    { code: 10000, text: "The Internet port could not be brought up." },
    { code: 10008, text: NO_CABLE },
  ];
  const { context, page, errors } = await session();
  try {
    for (const c of cases) {
      setDetection(9999);
      await page.goto("about:blank");
      await page.goto(BASE + "/adv_index.htm#BRS_detwan.htm");
      await frameShows(page, "BRS_detwan.htm");
      const frame = page.frameLocator("#formframe");
      await assert.doesNotReject(frame.locator("#busy_row", { hasText: "Detecting your Internet connection..." }).waitFor());
      assert.equal(await frame.locator("#main_actions").isVisible(), false, `${c.code}: no buttons while it runs`);

      setDetection(c.code);
      await resultSays(frame, c.text);
      assert.equal(await frame.locator("#continue_button").isVisible(), !!c.note, `${c.code}: Continue`);
      if (!c.note) continue;
      await frame.locator("#continue_button").click();
      await frameShows(page, "BAS_ether.htm");
      assert.equal(await frame.locator("#detected_note").textContent(), "Detected connection type: " + c.note);
      for (const radio of ["assign_dhcp", "assign_static"]) {
        if (c.radio) assert.equal(await frame.locator("#" + radio).isChecked(), radio === c.radio, `${c.code}: ${radio}`);
      }
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("detection: a guest sees the result but cannot start a detection", async () => {
  setDetection(10008);
  const { context, page, errors, posts } = await session(GUEST);
  try {
    const frame = await internetSetup(page);
    assert.equal(await frame.locator("#detect_button").isDisabled(), true);
    await page.goto(BASE + "/adv_index.htm#BRS_detwan.htm");
    await frameShows(page, "BRS_detwan.htm");
    await resultSays(page.frameLocator("#formframe"), NO_CABLE);
    for (const button of ["#again_button", "#quick_button"]) {
      assert.equal(await page.frameLocator("#formframe").locator(button).isDisabled(), true, button);
    }
    assert.deepEqual(posts, []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
