// The browser edition's speed in headless Chromium (SwiftShader's WebGL): a dropped heavy model to its
// first frame on screen, the heavy model's frame rate unlit (normals off and on), and the heavy OBJ
// export (Space to the download's bytes). Prints one line per figure; asserts nothing.
// Usage: node web_page_bench.js URL SAMPLES-CONTENT-FOLDER [RUNS [RATE-SECONDS]]
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const [url, content, runsText, rateText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const rateMilliseconds = 1000 * Number(rateText || 2); // each frame rate's window

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
    const browser = await chromium.launch({ executablePath: process.env.VANTOREL_CHROMIUM || '/usr/bin/chromium' });
    const page = await browser.newPage({ acceptDownloads: false });
    const started = Date.now();
    await page.goto(url);
    await page.evaluate(() => window.vantorel.ready.then(() => true));
    console.log(`page to wasm ready: ${Date.now() - started} ms`);
    const model = fs.readFileSync(path.join(content, 'models', 'heavy.m3')).toString('base64');
    const texture = fs.readFileSync(path.join(content, 'Textures', 'heavy_diffuse.dds')).toString('base64');

    // From the drop event to the end of the frame that shows the model (two animation frames on).
    const drops = [];
    for (let run = 0; run < runs; ++run) {
        drops.push(await page.evaluate(async ({ model, texture }) => {
            const file = (name, base64) => new File([Uint8Array.from(atob(base64), c => c.charCodeAt(0))], name);
            const transfer = new DataTransfer();
            transfer.items.add(file('heavy.m3', model));
            transfer.items.add(file('heavy_diffuse.dds', texture));
            const next = () => new Promise(resolve => requestAnimationFrame(resolve));
            await next();
            const start = performance.now(); // the files in hand, as a drop delivers them
            document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
            const before = window.vantorel.delivered;
            while (window.vantorel.delivered === before)
                await new Promise(resolve => setTimeout(resolve, 1));
            await next();
            await next();
            return performance.now() - start;
        }, { model, texture }));
    }
    console.log(`dropped heavy.m3 + texture to its frame on screen: median ${median(drops).toFixed(0)} ms (${drops.map(d => d.toFixed(0)).join(', ')})`);

    // Frames per second over the window, the viewer drawing as fast as the browser lets it.
    const rate = () => page.evaluate(async span => {
        let frames = 0;
        const start = performance.now();
        while (performance.now() - start < span) {
            await new Promise(resolve => requestAnimationFrame(resolve));
            ++frames;
        }
        return frames / ((performance.now() - start) / 1000);
    }, rateMilliseconds);
    console.log(`heavy.m3 unlit, normals off: ${(await rate()).toFixed(1)} fps`);
    await page.keyboard.press('2');
    console.log(`heavy.m3 unlit, normals on: ${(await rate()).toFixed(1)} fps`);
    await page.keyboard.press('2');

    // Space to the download handed to the browser (the OBJ formatted, written, read back, offered).
    const exports = [];
    for (let run = 0; run < runs; ++run) {
        exports.push(await page.evaluate(async () => {
            const count = window.vantorel.downloads.length;
            const start = performance.now();
            document.dispatchEvent(new KeyboardEvent('keydown', { code: 'Space', bubbles: true }));
            document.dispatchEvent(new KeyboardEvent('keyup', { code: 'Space', bubbles: true }));
            while (window.vantorel.downloads.length === count)
                await new Promise(resolve => setTimeout(resolve, 1));
            return window.vantorel.downloads[count].at - start;
        }));
    }
    console.log(`heavy.obj export (Space to the download offered): median ${median(exports).toFixed(0)} ms (${exports.map(e => e.toFixed(0)).join(', ')})`);
    await browser.close();
})().catch(error => {
    console.error(error.stack);
    process.exit(1);
});
