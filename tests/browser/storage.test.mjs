// The USB storage pages in a real browser, on the sandbox's USB disk (sda:
// a FAT32 partition sda1 labelled ORVIK_USB, letter U, with a Music folder,
// and an unlabelled ext4 partition sda2, letter T): sharing a folder chosen
// in the folder browser, changing and deleting the share, a name the page
// refuses and a folder the router does not find, safe removal, the access
// settings read back, and the approved-device list deciding which drives the
// pages offer. Started by tests/browser/run, which sets the environment.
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
const ADMIN = { username: "admin", password: "password" };
const GUEST = { username: "guest", password: "guest" };
const SETTLE_MS = 15000;

// The disk's vendor and model as the router stores them (the vendor padded
// with blanks as the disk reports it), and as a page shows them.
const STORED_DISK = "Orvik    Flash Disk";
const DISK = "Orvik Flash Disk";
const SERIAL = "07A1B2C3D4E5F601";
// The settings these tests change, put back afterwards.
const TOUCHED = ["usb_enableUSB", "usb_enableHTTP", "usb_enableHvia", "usb_HTTP_via_port", "usb_passwdHttp",
                 "usb_workGroup", "usb_enableNet", "usb_passwdNet", "usb_passwdHvia", "usb_device_name_change",
                 "upnp_enableMedia", "upnp_enable_tivo", "endis_itunes", "itunes_app_passcode"];
let saved = {};
let browser;

function config(...args) {
  return execFileSync(CONFIG, args, { env: { ...process.env, ORVIK_ROOT: ROOT } }).toString().trim();
}
const setting = (key) => config("get", key);

function journal() {
  return readFileSync(path.join(ROOT, "sim/commands.log"), "utf8");
}

before(async () => {
  for (const key of TOUCHED) saved[key] = setting(key);
  // Every plugged-in drive is offered, as on a router whose approved-device
  // list is off.
  config("set", "usb_enableUSB", "0");
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
});

after(async () => {
  await browser?.close();
  for (const key of TOUCHED) {
    if (saved[key] === "") config("unset", key);
    else config("set", key, saved[key]);
  }
});

async function session(viewport = { width: 1280, height: 800 }, who = ADMIN) {
  const context = await browser.newContext({ httpCredentials: { ...who, send: "always" }, viewport });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const dialogs = [];
  const errors = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.message());
    return dialog.accept();
  });
  page.on("pageerror", (error) => errors.push(error.message));
  return { context, page, dialogs, errors };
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

async function storagePage(page) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='USB_basic.htm']").click();
  await frameShows(page, "USB_basic.htm");
  return page.frameLocator("#formframe");
}

async function openTab(page, frame, name) {
  await frame.locator(`nav.tabs a[href='${name}']`).click();
  await frameShows(page, name);
}

// Runs `action` and waits until the frame holds the page rendered anew.
async function reloadedBy(page, name, action) {
  await page.evaluate(() => { document.getElementById("formframe").contentWindow.earlier_copy = true; });
  await action();
  await page.waitForFunction((want) => {
    const frame = document.getElementById("formframe").contentWindow;
    return frame && !frame.earlier_copy && frame.document.readyState === "complete" &&
           frame.location.pathname.endsWith("/" + want);
  }, name);
}

async function screenshot(page, name) {
  if (!SCREENSHOTS) return;
  await page.waitForLoadState("networkidle");
  mkdirSync(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SCREENSHOTS, name) });
}

test("storage: the drive's partitions, a share chosen in the folder browser, changed and deleted", async () => {
  const { context, page, dialogs, errors } = await session();
  try {
    const usb = await storagePage(page);
    const disks = usb.locator("#disks");
    await disks.locator("tr.disk-head", { hasText: DISK }).waitFor();
    assert.match(await disks.innerText(), /U: ORVIK_USB\s+FAT32, 7\.45 GB, 7\.24 GB free/);
    assert.match(await disks.innerText(), /T: T Drive \(1\.46 GB\)\s+EXT4, 1\.46 GB, 1\.36 GB free/);
    // Neither partition is shared: one line each, which cannot be picked.
    const notShared = usb.locator("#rows tr.fixed");
    assert.deepEqual((await notShared.allInnerTexts()).map((t) => t.replace(/\s+/g, " ").trim()), [
      `U: / Not Shared \u2014 \u2014 ORVIK_USB ${DISK}`,
      `T: / Not Shared \u2014 \u2014 T Drive (1.46 GB) ${DISK}`,
    ]);

    // The folder browser lists the folders of the chosen drive; its choice
    // goes back into the editor.
    await usb.locator("#add_button").click();
    await usb.locator("#editor.open").waitFor();
    assert.equal(await usb.locator("#share_drive").inputValue(), "/mnt/sda1");
    const [browser] = await Promise.all([context.waitForEvent("page"), usb.locator("#browse_button").click()]);
    // The tree as listed once the window's page is loaded.
    const treeIs = (want) => browser.waitForFunction((text) => document.readyState === "complete" &&
      JSON.stringify(Array.from(document.querySelectorAll("#tree a"), (a) => a.textContent)) === text, JSON.stringify(want));
    await treeIs(["My Router", "ORVIK_USB(U:)", "Documents", "Music", "Photos"]);
    // Another drive, and its folder closed and opened again: each is a post
    // whose answer lists the nodes anew.
    await browser.locator("#drive").selectOption("T");
    await treeIs(["My Router", "T Drive (1.46 GB)(T:)", "Backup"]);
    await browser.locator("#tree button.toggle").click();
    await treeIs(["My Router", "T Drive (1.46 GB)(T:)"]);
    await browser.locator("#tree button.toggle").click();
    await treeIs(["My Router", "T Drive (1.46 GB)(T:)", "Backup"]);
    await browser.locator("#drive").selectOption("U");
    await treeIs(["My Router", "ORVIK_USB(U:)", "Documents", "Music", "Photos"]);
    await browser.locator("#tree a", { hasText: "Music" }).click();
    assert.equal(await browser.locator("#chosen").innerText(), "/mnt/sda1/Music");
    await Promise.all([browser.waitForEvent("close"), browser.locator("#choose_button").click()]);
    assert.equal(await usb.locator("#share_folder").inputValue(), "/Music");

    // A name the router would refuse is stopped beside its field.
    await usb.locator("#share_name").fill("My:Music");
    await usb.locator("#editor .button-primary").click();
    const nameError = usb.locator("td:has(#share_name) .field-error");
    await nameError.waitFor();
    assert.match(await nameError.innerText(), /share name of up to 32 characters/);
    assert.equal(setting("shared_usb_folder0"), "");

    await usb.locator("#share_name").fill("Music");
    await usb.locator("#share_write").selectOption("1");
    await reloadedBy(page, "USB_basic.htm", () => usb.locator("#editor .button-primary").click());
    await usb.locator("#saved_note.shown").waitFor();
    const row = usb.locator("#rows tr[data-line]", { hasText: "Music" });
    await row.waitFor();
    assert.equal((await row.innerText()).replace(/\s+/g, " ").trim(),
                 `U: /Music Music All - no password Admin ORVIK_USB ${DISK}`);
    assert.equal(setting("shared_usb_folder0"), `Music*/Music*0*1*ORVIK_USB*${STORED_DISK}*${SERIAL}*1`);
    assert.equal(await usb.locator("#rows tr.fixed").count(), 2, "the drive's root is still not shared");
    if (SCREENSHOTS) {
      await usb.locator("#saved_note.shown").waitFor({ state: "hidden" });
      await usb.locator("#list_panel").scrollIntoViewIfNeeded();
      await page.waitForTimeout(300); // the note fades out
      await screenshot(page, "usb-storage.png");
    }

    // A folder the drive does not have: the router makes no share, and the
    // editor comes back with what was typed and the reason.
    await usb.locator("#add_button").click();
    await usb.locator("#share_drive").selectOption("/mnt/sda2");
    await usb.locator("#share_folder").fill("/Musik");
    await usb.locator("#share_name").fill("Other");
    await reloadedBy(page, "USB_basic.htm", () => usb.locator("#editor .button-primary").click());
    const folderError = usb.locator("td:has(#share_folder) .field-error");
    await folderError.waitFor();
    assert.match(await folderError.innerText(), /does not exist/);
    assert.equal(await usb.locator("#share_name").inputValue(), "Other");
    assert.equal(await usb.locator("#share_drive").inputValue(), "/mnt/sda2");
    assert.equal(await usb.locator("#saved_note").isVisible(), false);
    assert.equal(setting("shared_usb_folder1"), "");
    await usb.locator("#editor input[value='Cancel']").click();

    // Changed: the editor opens on the share; the drive stays.
    await row.click();
    await usb.locator("#edit_button").click();
    assert.equal(await usb.locator("#share_name").inputValue(), "Music");
    assert.equal(await usb.locator("#share_drive").isDisabled(), true);
    await usb.locator("#share_name").fill("Songs");
    await usb.locator("#share_read").selectOption("1");
    await reloadedBy(page, "USB_basic.htm", () => usb.locator("#editor .button-primary").click());
    const changed = usb.locator("#rows tr[data-line]", { hasText: "Songs" });
    await changed.waitFor();
    assert.match(await changed.innerText(), /Admin\s+Admin/);
    assert.equal(setting("shared_usb_folder0"), `Songs*/Music*1*1*ORVIK_USB*${STORED_DISK}*${SERIAL}*1`);
    assert.equal(await changed.locator("a").getAttribute("href"), "/shares/Songs/");

    await changed.click();
    await reloadedBy(page, "USB_basic.htm", () => usb.locator("#del_button").click());
    assert.equal(await usb.locator("#rows tr[data-line]").count(), 0);
    assert.equal(await usb.locator("#rows tr.fixed").count(), 2);
    assert.equal(setting("shared_usb_folder0"), "");
    assert.equal(dialogs.length, 1);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("storage: safe removal stops the drive's partitions and says when it may be unplugged", async () => {
  const { context, page, dialogs, errors } = await session();
  try {
    const usb = await storagePage(page);
    await reloadedBy(page, "USB_basic.htm", () => usb.locator("#remove_disk0").click());
    assert.match(dialogs[0] ?? "", /Stop this drive now/);
    await usb.locator("#notice", { hasText: "The drive is stopped. You can unplug it now." }).waitFor();
    // Each partition of the disk is unmounted once.
    const unmounted = journal().match(/^argv\t\/usr\/sbin\/disk-unmount\t\w+/gm).map((line) => line.split("\t")[2]);
    assert.deepEqual(unmounted, ["sda1", "sda2"]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("storage: the access settings are checked, saved and read back", async () => {
  const { context, page, errors } = await session();
  try {
    const usb = await storagePage(page);
    await openTab(page, usb, "USB_advanced.htm");
    assert.equal(await usb.locator("#http_on").isChecked(), true);
    assert.equal(await usb.locator("#hvia_on").isChecked(), false);
    assert.equal(await usb.locator("#hvia_port").isDisabled(), true);

    await usb.locator("#http_on").uncheck();
    await usb.locator("#http_pass").check();
    await usb.locator("#hvia_on").check();
    await usb.locator("#hvia_port").fill("70000");
    await usb.locator("#apply_button").click();
    const portError = usb.locator("td:has(#hvia_port) .field-error");
    await portError.waitFor();
    assert.match(await portError.innerText(), /port from 1 to 65535/);
    assert.equal(setting("usb_HTTP_via_port"), "443");

    await usb.locator("#hvia_port").fill("8443");
    await reloadedBy(page, "USB_advanced.htm", () => usb.locator("#apply_button").click());
    await usb.locator("#saved_note.shown").waitFor();
    assert.equal(await usb.locator("#http_on").isChecked(), false);
    assert.equal(await usb.locator("#http_pass").isChecked(), true);
    assert.equal(await usb.locator("#hvia_on").isChecked(), true);
    assert.equal(await usb.locator("#hvia_port").inputValue(), "8443");
    const stored = ["usb_enableHTTP", "usb_passwdHttp", "usb_enableHvia", "usb_HTTP_via_port", "usb_workGroup"].map(setting);
    assert.deepEqual(stored, ["1", "1", "0", "8443", "Workgroup"]);

    // With access by web browser off, the shares page says where to turn it on.
    await openTab(page, usb, "USB_basic.htm");
    await usb.locator("#disks", { hasText: "Turn it on in USB Settings" }).waitFor();
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("storage: with approved devices only, the pages offer just the approved drive", async () => {
  const { context, page, dialogs, errors } = await session();
  try {
    const usb = await storagePage(page);
    await openTab(page, usb, "USB_advanced.htm");
    assert.equal(await usb.locator("#approved_rows tr").count(), 0);
    const available = usb.locator("#available_rows tr", { hasText: "ORVIK_USB" });
    assert.equal((await available.innerText()).replace(/\s+/g, " ").trim(), `ORVIK_USB ${DISK} 8.95 GB`);

    // Approve the plugged-in drive, then use approved drives only.
    await available.click();
    await reloadedBy(page, "USB_advanced.htm", () => usb.locator("#approved_add").click());
    await usb.locator("#approved_rows tr", { hasText: "ORVIK_USB" }).waitFor();
    assert.equal(setting("USB_approved_device1"), `ORVIK_USB*${STORED_DISK}*8.95 GB*${SERIAL}`);
    await usb.locator("#allow_approved").check();
    await reloadedBy(page, "USB_advanced.htm", () => usb.locator("#apply_button").click());
    await usb.locator("#saved_note.shown").waitFor();
    assert.equal(setting("usb_enableUSB"), "1");
    assert.equal(await usb.locator("#allow_approved").isChecked(), true);

    await openTab(page, usb, "USB_basic.htm");
    await usb.locator("#disks tr.disk-head", { hasText: DISK }).waitFor();
    assert.equal(await usb.locator("#rows tr.fixed").count(), 2);

    // Without its approval the drive is no longer offered.
    await openTab(page, usb, "USB_advanced.htm");
    await usb.locator("#approved_rows tr", { hasText: "ORVIK_USB" }).click();
    await reloadedBy(page, "USB_advanced.htm", () => usb.locator("#approved_del").click());
    await usb.locator("#approved_empty").waitFor({ state: "visible" });
    assert.equal(setting("USB_approved_device1"), "");
    await openTab(page, usb, "USB_basic.htm");
    await usb.locator("#disks", { hasText: "no drive that is plugged in is approved" }).waitFor();
    assert.equal(await usb.locator("#add_button").isDisabled(), true);

    await openTab(page, usb, "USB_advanced.htm");
    await usb.locator("#allow_all").check();
    await reloadedBy(page, "USB_advanced.htm", () => usb.locator("#apply_button").click());
    await usb.locator("#saved_note.shown").waitFor();
    assert.equal(setting("usb_enableUSB"), "0");
    assert.equal(dialogs.length, 1);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("storage: the media server switches and the remote app's pass code are saved", async () => {
  const { context, page, errors } = await session();
  try {
    const usb = await storagePage(page);
    await openTab(page, usb, "USB_media.htm");
    assert.equal(await usb.locator("#media_on").isChecked(), false);
    assert.equal(await usb.locator("#tivo_on").isDisabled(), true);
    await usb.locator("#media_on").check();
    await usb.locator("#tivo_on").check();
    await usb.locator("#itunes_on").check();
    // The router restarts the media server behind its waiting page.
    await reloadedBy(page, "USB_media.htm", () => usb.locator("#apply_button").click());
    await usb.locator("#saved_note.shown").waitFor();
    assert.deepEqual(["upnp_enableMedia", "upnp_enable_tivo", "endis_itunes"].map(setting), ["1", "1", "1"]);
    assert.equal(await usb.locator("#tivo_on").isChecked(), true);

    await usb.locator("#passcode").fill("123");
    await usb.locator("#allow_button").click();
    await usb.locator("td:has(#passcode) .field-error", { hasText: "four digits" }).waitFor();
    await usb.locator("#passcode").fill("4821");
    await reloadedBy(page, "USB_media.htm", () => usb.locator("#allow_button").click());
    assert.equal(setting("itunes_app_passcode"), "4821");
    assert.equal(await usb.locator("#passcode").inputValue(), "4821");
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The menu's visual check sees the first page of the entry; its tab pages
// must not scroll sideways on a phone either.
test("storage: the three pages fit a phone without scrolling sideways", async () => {
  const { context, page, errors } = await session({ width: 390, height: 844 });
  try {
    await page.goto(BASE + "/adv_index.htm#USB_basic.htm");
    await frameShows(page, "USB_basic.htm");
    for (const name of ["USB_basic.htm", "USB_advanced.htm", "USB_media.htm"]) {
      await page.evaluate((p) => window.shell_open(p), name);
      await frameShows(page, name);
      const wide = await page.evaluate(() => {
        const doc = document.getElementById("formframe").contentDocument;
        const found = [];
        if (doc.scrollingElement.scrollWidth > doc.defaultView.innerWidth) found.push("the page itself");
        for (const el of doc.querySelectorAll("body *")) {
          const x = doc.defaultView.getComputedStyle(el).overflowX;
          if ((x === "auto" || x === "scroll") && el.scrollWidth > el.clientWidth + 1 && el.clientWidth > 0) {
            found.push(el.tagName.toLowerCase() + (el.id ? "#" + el.id : "." + el.className));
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
});

// A guest place left idle for more than five minutes by an earlier test's
// guest is freed by the next guest request, which is asked to log in again:
// one request outside the browser takes that turn.
function knock(who) {
  const auth = "Basic " + Buffer.from(`${who.username}:${who.password}`).toString("base64");
  return new Promise((resolve, reject) => {
    http.get(BASE + "/USB_basic.htm", { headers: { Authorization: auth } }, (res) => {
      res.resume();
      res.on("end", resolve);
    }).on("error", reject);
  });
}

test("storage: a guest sees the drives and settings but can change nothing", async () => {
  await knock(GUEST);
  const { context, page, errors } = await session(undefined, GUEST);
  try {
    const usb = await storagePage(page);
    await usb.locator("#read_only_note").waitFor();
    await usb.locator("#disks tr.disk-head", { hasText: DISK }).waitFor();
    for (const button of ["#add_button", "#remove_disk0"]) {
      assert.equal(await usb.locator(button).isDisabled(), true, button);
    }
    await openTab(page, usb, "USB_advanced.htm");
    for (const button of ["#apply_button", "#approved_add", "#approved_del"]) {
      assert.equal(await usb.locator(button).isDisabled(), true, button);
    }
    await openTab(page, usb, "USB_media.htm");
    for (const button of ["#apply_button", "#scan_button"]) {
      assert.equal(await usb.locator(button).isDisabled(), true, button);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
