// The management pages in a real browser, as a person meets them: logging
// in and out, list tasks through the waiting page with a "Saved" word, the
// editor opening at once, errors beside their field, the open page kept in
// the address, help that fits the page, a guest who may look but not change
// and the router's refusal shown inside the shell, the reboot and its
// confirmation, and a visual check of every menu page at desktop and phone
// size. Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const CONFIG = process.env.ORVIK_CONFIG;
const SCREENSHOTS = process.env.ORVIK_SCREENSHOTS;
const VISUAL = process.env.ORVIK_VISUAL;
const ADMIN = { username: "admin", password: "password" };
const GUEST = { username: "guest", password: "guest" };
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 390, height: 844 };
// Waiting pages poll once a second; a device action here takes a moment.
const SETTLE_MS = 15000;

let browser;

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
});

after(async () => {
  await browser?.close();
});

// A browser session that answers every login prompt with `who`. Dialogs are
// recorded in `dialogs` and accepted unless `answer(dialog)` says false;
// script errors of any page are collected in `errors`.
async function session(who, { viewport = DESKTOP, answer = () => true } = {}) {
  const context = await browser.newContext({ httpCredentials: { ...who, send: "always" }, viewport });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const dialogs = [];
  const errors = [];
  page.on("dialog", (dialog) => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    return answer(dialog) ? dialog.accept() : dialog.dismiss();
  });
  page.on("pageerror", (error) => errors.push(error.message));
  return { context, page, dialogs, errors };
}

// The page shown in the shell's content frame.
function content(page) {
  return page.frameLocator("#formframe");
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

async function openFromMenu(page, name) {
  await page.locator(`#sidemenu a[data-page~='${name}']`).click();
  await frameShows(page, name);
  return content(page);
}

// Marks the frame's current document: the mark is gone once it reloads.
async function markFrame(page) {
  await page.evaluate(() => {
    document.getElementById("formframe").contentWindow.orvik_test_mark = true;
  });
}

async function frameStillMarked(page) {
  return page.evaluate(() => document.getElementById("formframe").contentWindow.orvik_test_mark === true);
}

// One request outside the browser, to see the status the router answers.
function status(pathname, who) {
  const auth = "Basic " + Buffer.from(`${who.username}:${who.password}`).toString("base64");
  return new Promise((resolve, reject) => {
    http
      .get(BASE + pathname, { headers: { Authorization: auth } }, (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode));
      })
      .on("error", reject);
  });
}

function setting(key) {
  return execFileSync(CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } }).toString().trim();
}

function journal() {
  return readFileSync(path.join(ROOT, "sim/commands.log"), "utf8");
}

async function screenshot(page, name) {
  if (!SCREENSHOTS) return;
  await page.waitForLoadState("networkidle");
  mkdirSync(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SCREENSHOTS, name) });
}

test("the administrator adds a port forwarding rule, is told it is saved, and deletes it", async () => {
  const { context, page, errors } = await session(ADMIN);
  try {
    await page.goto(BASE + "/");
    await page.waitForURL(/\/adv_index\.htm(#.*)?$/);
    await frameShows(page, "BAS_basic.htm");
    await content(page).locator("h1").filter({ hasText: "Router Status" }).waitFor();
    await content(page).locator("td.value", { hasText: "Orvik-Home-5G" }).waitFor();
    await screenshot(page, "home.png");

    const forward = await openFromMenu(page, "FW_forward.htm");
    await forward.locator("#add_button").click();
    await forward.locator("#portname").fill("GameServer");
    await forward.locator("#srvtype").selectOption("TCP");
    await forward.locator("#ext_start").fill("27015");
    await forward.locator("#ext_end").fill("27016");
    await forward.locator("#service_ip").fill("192.168.1.20");
    await forward.locator("#editor .button-primary").click();

    // The waiting page polls the progress marker, then shows the list again
    // with a word that the change was taken.
    await frameShows(page, "FW_forward.htm");
    await forward.locator("#saved_note.shown").waitFor();
    const row = forward.locator("#rows tr", { hasText: "GameServer" });
    await row.waitFor();
    assert.match(await row.innerText(), /27015-27016[\s\S]*192\.168\.1\.20/);
    assert.equal(setting("forwarding1"), "GameServer TCP 27015 27016 27015 27016 192.168.1.20 0 0");
    await screenshot(page, "port-forwarding.png");

    await row.click();
    await forward.locator("#del_button").click();
    await frameShows(page, "FW_forward.htm");
    await forward.locator("#empty").waitFor({ state: "visible" });
    assert.equal(await forward.locator("#rows tr").count(), 0);
    assert.equal(setting("forwarding1"), "");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("Edit opens the editor on the picked line at once, and the change is saved", async () => {
  const { context, page, errors } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm");
    const routes = await openFromMenu(page, "STR_routes.htm");
    for (const name of ["Lab", "Office"]) {
      await routes.locator("#add_button").click();
      await routes.locator("#route_name").fill(name);
      await routes.locator("#route_dest").fill(name === "Lab" ? "10.1.0.0" : "10.2.0.0");
      await routes.locator("#route_mask").fill("255.255.0.0");
      await routes.locator("#route_gateway").fill("192.168.1.254");
      await routes.locator("#editor .button-primary").click();
      await frameShows(page, "STR_routes.htm");
      await routes.locator("#rows tr", { hasText: name }).waitFor();
    }

    await markFrame(page);
    await routes.locator("#rows tr", { hasText: "Office" }).click();
    await routes.locator("#edit_button").click();
    await routes.locator("#editor.open").waitFor();
    assert.equal(await routes.locator("#route_name").inputValue(), "Office");
    assert.ok(await frameStillMarked(page), "the page was loaded again before the editor opened");

    await routes.locator("#route_dest").fill("10.3.0.0");
    await routes.locator("#editor .button-primary").click();
    await frameShows(page, "STR_routes.htm");
    const changed = routes.locator("#rows tr", { hasText: "Office" });
    await changed.filter({ hasText: "10.3.0.0" }).waitFor();
    assert.match(await routes.locator("#rows tr", { hasText: "Lab" }).innerText(), /10\.1\.0\.0/);
    assert.equal(await routes.locator("#rows tr").count(), 2);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a field error stands beside its field, scrolled into view, also on a phone", async () => {
  for (const viewport of [DESKTOP, PHONE]) {
    const { context, page } = await session(ADMIN, { viewport });
    try {
      await page.goto(BASE + "/adv_index.htm#STR_routes.htm");
      await frameShows(page, "STR_routes.htm");
      const routes = content(page);
      await routes.locator("#add_button").click();
      await routes.locator("#route_name").fill("Broken");
      await routes.locator("#route_dest").fill("10.1.0.0");
      await routes.locator("#route_mask").fill("255.0.255.0");
      await routes.locator("#editor .button-primary").click();
      const error = routes.locator("td:has(#route_mask) .field-error");
      await error.waitFor();
      assert.match(await error.innerText(), /mask/i);
      assert.equal(await routes.locator("#form_error").isVisible(), false);
      // In the frame's view, not above or below it.
      const inView = await page.frameLocator("#formframe").locator("td:has(#route_mask) .field-error").evaluate((el) => {
        const r = el.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= window.innerHeight;
      });
      assert.ok(inView, `the error is out of view at ${viewport.width}x${viewport.height}`);
      // Corrected, the error goes.
      await routes.locator("#route_mask").fill("255.255.0.0");
      await routes.locator("#route_gateway").fill("x");
      await routes.locator("#editor .button-primary").click();
      await routes.locator("td:has(#route_gateway) .field-error").waitFor();
      assert.equal(await routes.locator(".field-error").count(), 1);
    } finally {
      await context.close();
    }
  }
});

test("the open page is kept in the address: reload, bookmark and a page opened on its own", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm");
    const forward = await openFromMenu(page, "FW_forward.htm");
    await forward.locator("nav.tabs a[href='FW_trigger.htm']").click();
    await frameShows(page, "FW_trigger.htm");
    await page.waitForURL(/\/adv_index\.htm#FW_trigger\.htm$/);
    await page.reload();
    await frameShows(page, "FW_trigger.htm");
    assert.match(await page.locator("#sidemenu a.active").innerText(), /Forwarding/);

    await page.goto(BASE + "/adv_index.htm#LAN_lan.htm");
    await frameShows(page, "LAN_lan.htm");

    await page.goto(BASE + "/WLG_acl.htm");
    await page.waitForURL(/\/adv_index\.htm#WLG_acl\.htm$/);
    await frameShows(page, "WLG_acl.htm");
  } finally {
    await context.close();
  }
});

test("each page's help opens at the text written for it", async () => {
  const cases = [
    { page: "FW_forward.htm", heading: "Port Forwarding" },
    { page: "FW_trigger.htm", heading: "Port Triggering" },
    { page: "WLG_acl.htm", heading: "Wireless Access List" },
    { page: "STR_routes.htm", heading: "Static Routes" },
    { page: "VLAN_iptv.htm", heading: "VLAN / IPTV" },
    { page: "BKS_service.htm", heading: "Block Services" },
    { page: "USB_basic.htm", heading: "Shared Folders" },
    { page: "USB_advanced.htm", heading: "USB Settings" },
    { page: "USB_media.htm", heading: "Media Server" },
  ];
  const { context, page } = await session(ADMIN);
  try {
    for (const c of cases) {
      await page.goto(BASE + "/adv_index.htm#" + c.page);
      await frameShows(page, c.page);
      await content(page).locator(".help-button").click();
      const help = content(page).frameLocator("#helpframe");
      const shown = help.locator("section:visible h2");
      await shown.first().waitFor();
      assert.deepEqual(await shown.allInnerTexts(), [c.heading], c.page);
    }
  } finally {
    await context.close();
  }
});

test("a guest sees a read-only notice and disabled actions; a refused post stays inside the shell", async () => {
  const { context, page } = await session(GUEST);
  try {
    await page.goto(BASE + "/adv_index.htm");
    const forward = await openFromMenu(page, "FW_forward.htm");
    await forward.locator("#read_only_note").waitFor();
    assert.equal(await forward.locator("#add_button").isDisabled(), true);

    // Posted all the same (a page left open from before), the router says
    // no: the answer shows in the frame, the shell offers the way back.
    const enableAll = () => {
      for (const b of document.querySelectorAll("input:disabled")) b.disabled = false;
    };
    await forward.locator("body").evaluate(enableAll);
    await forward.locator("#add_button").click();
    await forward.locator("#portname").fill("GuestRule");
    await forward.locator("#ext_start").fill("8080");
    await forward.locator("#service_ip").fill("192.168.1.30");
    const answer = page.waitForResponse((r) => r.url().includes("/apply.cgi"));
    await forward.locator("#editor .button-primary").click();
    assert.equal((await answer).status(), 400);
    await page.locator("#refused_bar").waitFor();
    await page.locator("#sidemenu").waitFor();
    assert.match(page.url(), /\/adv_index\.htm/);
    assert.equal(setting("forwarding1"), "");
    assert.doesNotMatch(journal(), /GuestRule|192\.168\.1\.30/);

    await page.locator("#refused_bar button").click();
    await frameShows(page, "FW_forward.htm");
    await page.locator("#refused_bar").waitFor({ state: "hidden" });
    assert.equal(await content(page).locator("#saved_note").isVisible(), false);

    // Reboot: the button is disabled, and a refused post does not replace the shell.
    const reboot = await openFromMenu(page, "reboot.htm");
    const button = reboot.locator("input[type=submit]");
    assert.equal(await button.isDisabled(), true);
    await button.evaluate((b) => { b.disabled = false; });
    await button.click();
    await page.locator("#refused_bar").waitFor();
    assert.match(page.url(), /\/adv_index\.htm/);
    assert.doesNotMatch(journal(), /\/sbin\/reboot/);
  } finally {
    await context.close();
  }
});

test("blocked services say when the mode blocks nothing; unapplied keywords are not lost silently", async () => {
  const { context, page, dialogs } = await session(ADMIN, { answer: (d) => d.type() !== "beforeunload" });
  try {
    await page.goto(BASE + "/adv_index.htm");
    const services = await openFromMenu(page, "BKS_service.htm");
    await services.locator("#add_button").click();
    await services.locator("#ip_all").check();
    await services.locator("#editor .button-primary").click();
    await frameShows(page, "BKS_service.htm");
    await services.locator("#rows tr").first().waitFor();
    assert.ok(await services.locator("#mode_never").isChecked());
    assert.match(await services.locator("#mode_hint").innerText(), /Never[\s\S]*not blocked/);
    await services.locator("#mode_always").check();
    assert.match(await services.locator("#mode_hint").innerText(), /Apply/);
    await services.locator("#mode_never").check();

    const sites = await openFromMenu(page, "BKS_keyword.htm");
    await sites.locator("#new_keyword").fill("games.example");
    await sites.locator("input[value='Add Keyword']").click();
    await page.locator("#sidemenu a[data-page='FW_log.htm']").click();
    await page.waitForTimeout(500);
    assert.ok(dialogs.some((d) => d.type === "beforeunload"), "leaving did not ask");
    await frameShows(page, "BKS_keyword.htm");
    assert.equal(await sites.locator("#keywords option").count(), 1);
  } finally {
    await context.close();
  }
});

test("logging out ends the session; switching the user returns to the advanced shell", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm#LAN_lan.htm");
    await frameShows(page, "LAN_lan.htm");
    await page.locator("#switch_user").click();
    await page.waitForURL(/\/adv_index\.htm#LAN_lan\.htm$/);
    await frameShows(page, "LAN_lan.htm");

    await page.locator("#logout").click();
    await page.waitForURL(/\/goodbye\.html$/);
    await page.locator("h1").filter({ hasText: "You have logged out" }).waitFor();
    // The next request must prompt again, even with the right password.
    assert.equal(await status("/BAS_basic.htm", ADMIN), 401);
    assert.equal(await status("/BAS_basic.htm", ADMIN), 200);
  } finally {
    await context.close();
  }
});

test("reboot asks first, then shows the restart page in the whole window and reboots", async () => {
  let answers = [false, true];
  const { context, page, dialogs } = await session(ADMIN, { answer: () => answers.shift() ?? true });
  try {
    await page.goto(BASE + "/adv_index.htm");
    const reboot = await openFromMenu(page, "reboot.htm");
    const REBOOT = /^(reboot|shell)\t\/sbin\/reboot\b/m;
    await reboot.locator("input[type=submit]").click();
    assert.match(dialogs[0]?.message ?? "", /Reboot the router now/);
    await page.waitForTimeout(500);
    assert.doesNotMatch(journal(), REBOOT);
    await frameShows(page, "reboot.htm");

    await reboot.locator("input[type=submit]").click();
    await frameShows(page, "pls_wait.html");
    await page.locator("body.shell-takeover").waitFor();
    assert.equal(await page.locator("#sidemenu").isVisible(), false);
    await content(page).locator(".spinner").waitFor();
    const deadline = Date.now() + SETTLE_MS;
    while (!REBOOT.test(journal()) && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.match(journal(), REBOOT);
  } finally {
    await context.close();
  }
});

// Every page of the menu at desktop and at phone size: screenshots into the
// build folder, no page wider than a phone, no sideways-scrolling part, and
// the menu's last item in view.
const SHELLS = [
  { shell: "adv_index.htm", home: "BAS_basic.htm", least: 10 },
  { shell: "index.htm", home: "basic_wait.htm", least: 2 },
];

test("visual check: every menu page fits at 1280x800 and 390x844", async () => {
  for (const viewport of [DESKTOP, PHONE]) {
    for (const { shell, home, least } of SHELLS) {
      const { context, page, errors } = await session(ADMIN, { viewport });
      try {
        await page.goto(BASE + "/" + shell);
        await frameShows(page, home);
        const pages = await page.locator("#sidemenu a[data-page]").evaluateAll((links) =>
          links.map((a) => a.getAttribute("data-page").split(" ")[0]),
        );
        assert.ok(pages.length >= least);

        const phone = viewport.width < 600;
        if (phone) {
          await page.locator(".menu-toggle").click();
          await page.waitForFunction(() => document.getElementById("sidemenu").getBoundingClientRect().left >= 0);
        }
        const last = await page.locator("#sidemenu a").last().evaluate((a) => {
          const r = a.getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, w: innerWidth, h: innerHeight };
        });
        assert.ok(last.top >= 0 && last.bottom <= last.h && last.left >= 0 && last.right <= last.w,
                  `the menu's last item of ${shell} is outside the window at ${viewport.width}x${viewport.height}`);
        if (phone) await page.locator(".menu-toggle").click();

        const folder = VISUAL ? path.join(VISUAL, `${viewport.width}x${viewport.height}`, shell.replace(/\.htm$/, "")) : null;
        if (folder) mkdirSync(folder, { recursive: true });
        for (const name of pages) {
          await page.evaluate((p) => window.shell_open(p), name);
          await frameShows(page, name);
          await page.waitForTimeout(150);
          if (folder) await page.screenshot({ path: path.join(folder, name.replace(/\.html?$/, ".png")) });
          if (!phone) continue;
          const wide = await page.evaluate(() => {
            const found = [];
            const docs = [document, document.getElementById("formframe").contentDocument];
            for (const doc of docs) {
              const view = doc.defaultView;
              if (doc.scrollingElement.scrollWidth > view.innerWidth) found.push("the page itself");
              for (const el of doc.querySelectorAll("body *")) {
                const x = view.getComputedStyle(el).overflowX;
                if ((x === "auto" || x === "scroll") && el.scrollWidth > el.clientWidth + 1 && el.clientWidth > 0) {
                  found.push(el.tagName.toLowerCase() + (el.id ? "#" + el.id : "." + el.className));
                }
              }
            }
            return found;
          });
          assert.deepEqual(wide, [], `${name} scrolls sideways at phone size`);
        }
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    }
  }
});

// Last: it leaves the router showing German.
test("the language page switches the whole shell to another language", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm");
    await openFromMenu(page, "LANG_language.htm");
    await content(page).locator("#language").selectOption("German");
    await content(page).locator("#apply_button").click();
    // The page waits for the router, then reloads the shell in German.
    await page.locator("#sidemenu a[data-page='FW_log.htm']", { hasText: "Protokolle" }).waitFor({ timeout: SETTLE_MS });
    assert.equal(setting("GUI_Region"), "German");
  } finally {
    await context.close();
    // The tests that follow read the English words.
    for (const key of ["GUI_Region", "Language_Selection"])
      execFileSync(CONFIG, ["set", key, "English"], { env: { ...process.env, ORVIK_ROOT: ROOT } });
  }
});
