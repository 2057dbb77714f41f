// The page in headless Chromium (Debian's, driven by playwright-core), against the desktop viewer's
// frames and the desktop converter's files: picking a folder and dropping files, the keys and the
// mouse (and the given models' title and Shift+Tab), the OBJ (Space) and GLB (button) downloads, the
// message lines of a bad texture, with S3TC and without (the decoded path).
// Usage: node page_test.js URL WORK   (WORK holds samples/, desktop-NAME.rgba and expected/)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const [url, work] = process.argv.slice(2);
const samples = path.join(work, 'samples', 'Content');
const width = 800, height = 600;
let failures = 0;

function ok(what) {
    console.log('ok   ' + what);
}
function fail(what) {
    console.log('FAIL ' + what);
    failures += 1;
}

// Pixels off by more than 16 levels in a channel from every pixel within one pixel of the same place
// in the other picture, counted both ways (so a line or an edge one pixel over is not counted).
function pixelsOff(a, b) {
    const near = (p, q, x, y) => {
        for (let dy = -1; dy <= 1; ++dy)
            for (let dx = -1; dx <= 1; ++dx) {
                const nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const i = (y * width + x) * 4, j = (ny * width + nx) * 4;
                if (Math.abs(p[i] - q[j]) <= 16 && Math.abs(p[i + 1] - q[j + 1]) <= 16 && Math.abs(p[i + 2] - q[j + 2]) <= 16)
                    return true;
            }
        return false;
    };
    let off = 0;
    for (let y = 0; y < height; ++y)
        for (let x = 0; x < width; ++x)
            if (!near(a, b, x, y) || !near(b, a, x, y))
                off += 1;
    return off;
}

// The overlay's text pixels (pure white) in its rows, which must be the same pixels in both.
const textRows = [[20, 60], [460, 560]];
function textDifferences(a, b) {
    let differ = 0;
    for (const [top, bottom] of textRows)
        for (let y = top; y < bottom; ++y)
            for (let x = 0; x < width; ++x) {
                const i = (y * width + x) * 4;
                const whiteA = a[i] === 255 && a[i + 1] === 255 && a[i + 2] === 255;
                const whiteB = b[i] === 255 && b[i + 1] === 255 && b[i + 2] === 255;
                if (whiteA !== whiteB)
                    differ += 1;
            }
    return differ;
}

async function canvasPixels(page) {
    const base64 = await page.evaluate(() => {
        const source = document.getElementById('canvas');
        const copy = document.createElement('canvas');
        copy.width = 800;
        copy.height = 600;
        const context = copy.getContext('2d');
        context.drawImage(source, 0, 0, 800, 600);
        const data = context.getImageData(0, 0, 800, 600).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000)
            text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return btoa(text);
    });
    return Buffer.from(base64, 'base64');
}

// Pixels taken until two in a row agree (a frame drawn after the last input).
async function settledPixels(page) {
    let last = await canvasPixels(page);
    for (let i = 0; i < 50; ++i) {
        await page.waitForTimeout(100);
        const next = await canvasPixels(page);
        if (next.equals(last))
            return next;
        last = next;
    }
    return last;
}

// Pixels once the picture differs from before (the input has been handled), and then settled
// (not with the light on: its orbit changes every frame).
async function pixelsAfter(page, before, action, settle = true) {
    await action();
    for (let i = 0; i < 300; ++i) {
        const now = await canvasPixels(page);
        if (!now.equals(before))
            break;
        await page.waitForTimeout(50);
    }
    return settle ? settledPixels(page) : canvasPixels(page);
}

function desktop(name) {
    return fs.readFileSync(path.join(work, 'desktop-' + name + '.rgba'));
}

function comparePicture(what, pixels, reference) {
    const off = pixelsOff(pixels, reference);
    const text = textDifferences(pixels, reference);
    const limit = Math.floor(width * height * 0.0005);
    fs.writeFileSync(path.join(work, 'web-' + what.replace(/[^a-z0-9]+/gi, '-') + '.rgba'), pixels);
    if (off <= limit && text === 0)
        ok(`${what}: ${off} of ${width * height} pixels off by more than 16 levels (at most ${limit}), text identical`);
    else
        fail(`${what}: ${off} pixels off by more than 16 levels (at most ${limit}), ${text} text pixels differ`);
    return off;
}

async function openPage(browser, query) {
    const page = await browser.newPage({ viewport: { width: 1000, height: 900 }, acceptDownloads: true });
    page.on('pageerror', error => fail('page error: ' + error.message));
    await page.goto(url + query);
    await page.evaluate(() => window.vantorel.ready.then(() => true));
    return page;
}

async function press(page, key, settle = true) {
    return pixelsAfter(page, await canvasPixels(page), () => page.keyboard.press(key), settle);
}

async function downloadOf(page, action) {
    const [download] = await Promise.all([page.waitForEvent('download'), action()]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

function sameBytes(what, got, expectedFile) {
    const expected = fs.readFileSync(expectedFile);
    if (got.bytes.equals(expected))
        ok(`${what}: ${got.name}, ${got.bytes.length} bytes, identical to the desktop converter's`);
    else
        fail(`${what}: ${got.name} (${got.bytes.length} bytes) differs from ${expectedFile} (${expected.length} bytes)`);
}

// Files dropped on the page as a person's drop delivers them.
async function dropFiles(page, files) {
    const items = files.map(file => ({ name: path.basename(file), bytes: fs.readFileSync(file).toString('base64') }));
    await page.evaluate(async items => {
        const transfer = new DataTransfer();
        for (const item of items) {
            const bytes = Uint8Array.from(atob(item.bytes), c => c.charCodeAt(0));
            transfer.items.add(new File([bytes], item.name));
        }
        const canvas = document.getElementById('canvas');
        canvas.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, items);
}

function changed(what, before, after) {
    let differ = 0;
    for (let i = 0; i < before.length; i += 4)
        if (before[i] !== after[i] || before[i + 1] !== after[i + 1] || before[i + 2] !== after[i + 2])
            differ += 1;
    if (differ > 100)
        ok(`${what}: ${differ} pixels changed`);
    else
        fail(`${what}: the picture did not change (${differ} pixels)`);
}

(async () => {
    const browser = await chromium.launch({ executablePath: process.env.VANTOREL_CHROMIUM || '/usr/bin/chromium' });
    try {
        for (const s3tc of [true, false]) {
            const label = s3tc ? 'with S3TC' : 'decoded (no S3TC)';
            const page = await openPage(browser, s3tc ? '' : '?s3tc=0');
            const offered = await page.evaluate(() => {
                const gl = document.createElement('canvas').getContext('webgl2');
                return !!(gl && gl.getExtension('WEBGL_compressed_texture_s3tc'));
            });
            if (s3tc && !offered)
                fail('the browser offers no WEBGL_compressed_texture_s3tc: the compressed path is not tested');
            // The folder picked as a whole: the desktop's Content folder, in its order.
            const empty = await settledPixels(page);
            const cube = await pixelsAfter(page, empty, () => page.setInputFiles('#pick-folder', samples));
            comparePicture(`${label}: cube.m3, first frame`, cube, desktop('cube'));
            comparePicture(`${label}: Tab, heavy.m3`, await pixelsAfter(page, cube, () => page.keyboard.press('Tab')),
                           desktop('heavy'));
            if (!s3tc) {
                await page.close();
                continue;
            }
            sameBytes('Space', await downloadOf(page, () => page.keyboard.press('Space')), path.join(work, 'expected', 'heavy.obj'));
            sameBytes('GLB button', await downloadOf(page, () => page.click('#export-glb')), path.join(work, 'expected', 'heavy.glb'));
            comparePicture(`${label}: Tab, sphere.m3`, await press(page, 'Tab'), desktop('sphere'));
            // The given models' title and their step back, as the desktop window's.
            const title = await page.title();
            if (/^sphere\.m3 \(3\/\d+\) \u2014 Vantorel$/.test(title))
                ok(`the page's title: ${JSON.stringify(title)}`);
            else
                fail(`the page's title is ${JSON.stringify(title)}, expected "sphere.m3 (3/N) \u2014 Vantorel"`);
            comparePicture(`${label}: Shift+Tab, heavy.m3`, await press(page, 'Shift+Tab'), desktop('heavy'));
            comparePicture(`${label}: Tab, sphere.m3 again`, await press(page, 'Tab'), desktop('sphere'));
            const lit = await press(page, '1', false);
            changed("'1' (light on)", desktop('sphere'), lit);
            changed("'2' (normals on)", lit, await press(page, '2', false));
            await press(page, '1');
            const plain = await press(page, '2');
            comparePicture("'1' and '2' again: sphere.m3 as before", plain, desktop('sphere'));
            const box = await page.locator('#canvas').boundingBox();
            await page.mouse.move(box.x + 400, box.y + 300);
            await page.mouse.down();
            await page.mouse.move(box.x + 460, box.y + 330, { steps: 5 });
            await page.mouse.up();
            const turned = await settledPixels(page);
            changed('drag (turned)', plain, turned);
            await page.mouse.wheel(0, 120);
            const zoomed = await settledPixels(page);
            changed('wheel (farther)', turned, zoomed);
            await page.close();
        }

        // Files dropped: a model with its texture; then one with a bad texture, said on the page.
        const page = await openPage(browser, '');
        const empty = await settledPixels(page);
        const dropped = await pixelsAfter(page, empty, () => dropFiles(page, [path.join(samples, 'models', 'sphere.m3'), path.join(samples, 'Textures', 'sphere_diffuse.dds')]));
        comparePicture('dropped sphere.m3 with its texture', dropped, desktop('sphere'));
        const bad = path.join(work, 'bad', 'cube_diffuse.dds');
        fs.mkdirSync(path.dirname(bad), { recursive: true });
        fs.writeFileSync(bad, 'not a texture');
        await pixelsAfter(page, dropped, () => dropFiles(page, [path.join(samples, 'models', 'cube.m3'), bad]));
        const lines = await page.evaluate(() => Array.from(document.querySelectorAll('#messages li'), li => li.textContent));
        // The desktop's one box for the given models' refused textures, its lines as the page's.
        const expected = ['ERROR: Vantorel shows these models without their textures:',
                          'The file "/drop/2/Textures/cube_diffuse.dds" doesn\'t appear to be a valid .dds file!'];
        if (JSON.stringify(lines) === JSON.stringify(expected))
            ok('a bad texture: the message lines ' + JSON.stringify(lines));
        else
            fail('a bad texture: message lines ' + JSON.stringify(lines) + ', expected ' + JSON.stringify(expected));
        await page.close();
    } finally {
        await browser.close();
    }
    console.log(failures === 0 ? 'page checks passed' : `${failures} page checks failed`);
    process.exit(failures === 0 ? 0 : 1);
})().catch(error => {
    console.log('FAIL ' + error.stack);
    process.exit(1);
});
