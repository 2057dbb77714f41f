// The page around the viewer: starts the module on the canvas, turns the page's key, pointer,
// wheel, pick and drop events into the viewer's messages, shows its message boxes as lines, and
// hands its exports to the browser as downloads.
'use strict';

(function () {
    const canvas = document.getElementById('canvas');
    const messages = document.getElementById('messages');
    const status = document.getElementById('status');
    const glbButton = document.getElementById('export-glb');
    const params = new URLSearchParams(location.search);

    // The drawing buffer at the screen's own pixels, so the picture stays crisp on high-DPI screens.
    const pixelRatio = Math.max(1, window.devicePixelRatio || 1);
    canvas.width = Math.round(800 * pixelRatio);
    canvas.height = Math.round(600 * pixelRatio);

    const page = {
        module: null,
        downloads: [],   // {name, size, at} of every download offered (the bytes go to the browser only)
        drops: 0,       // drops and picks taken
        delivered: 0,   // of those, handed to the viewer (it opens them before its next frame)
    };
    window.vantorel = page;

    function addMessage(title, text) {
        for (const line of (title + ': ' + text).split('\n')) {
            const item = document.createElement('li');
            item.textContent = line;
            messages.appendChild(item);
        }
    }

    function download(path) {
        const FS = page.module.FS;
        let bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            return; // nothing was written (the viewer said why)
        }
        const name = path.slice(path.lastIndexOf('/') + 1);
        page.downloads.push({ name, size: bytes.length, at: performance.now() });
        const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
        try {
            FS.unlink(path); // the page keeps no export once the browser has it
        } catch (e) { /* already gone */ }
    }

    // ---- Files into the module's memory file system -------------------------------------------

    function removeTree(FS, path) {
        let stat;
        try { stat = FS.lstat(path); } catch (e) { return; }
        if (FS.isDir(stat.mode)) {
            for (const name of FS.readdir(path))
                if (name !== '.' && name !== '..')
                    removeTree(FS, path + '/' + name);
            FS.rmdir(path);
        } else {
            FS.unlink(path);
        }
    }

    function makeFolders(FS, path) {
        let at = '';
        for (const part of path.split('/').filter(Boolean)) {
            at += '/' + part;
            try { FS.mkdir(at); } catch (e) { /* there already */ }
        }
    }

    async function writeFile(FS, path, file) {
        makeFolders(FS, path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    }

    // entries: [{file, relative}] where relative is the path inside a dropped or picked folder
    // ("" for a loose file). Loose models go to a models folder and loose textures to the Textures
    // folder beside it, as the desktop finds them; folders keep their own layout.
    async function openFiles(entries) {
        const FS = page.module.FS;
        const root = '/drop/' + (++page.drops);
        const paths = [];
        let looseModels = false;
        for (const { file, relative } of entries) {
            const lower = file.name.toLowerCase();
            if (relative) {
                await writeFile(FS, root + '/' + relative, file);
                const top = root + '/' + relative.split('/')[0];
                if (!paths.includes(top))
                    paths.push(top);
            } else if (lower.endsWith('.dds')) {
                await writeFile(FS, root + '/Textures/' + file.name, file);
            } else {
                await writeFile(FS, root + '/models/' + file.name, file);
                looseModels = true;
            }
        }
        if (looseModels)
            paths.unshift(root + '/models');
        // A drop two back is no longer shown (the last one may still be, if this one has no model).
        removeTree(FS, '/drop/' + (page.drops - 2));
        const text = paths.join('\n');
        const length = page.module.lengthBytesUTF8(text) + 1;
        const pointer = page.module._malloc(length);
        page.module.stringToUTF8(text, pointer, length);
        page.module._vtPageDrop(pointer);
        page.module._free(pointer);
        page.delivered += 1;
        glbButton.disabled = false;
    }

    function pickedEntries(input) {
        return Array.from(input.files, file => ({ file, relative: file.webkitRelativePath || '' }));
    }

    // A drop's items, folders walked where the browser gives them as entries.
    async function droppedEntries(transfer) {
        const entries = [];
        const walk = async (entry, prefix) => {
            if (entry.isFile) {
                const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
                entries.push({ file, relative: prefix ? prefix + entry.name : '' });
            } else if (entry.isDirectory) {
                const reader = entry.createReader();
                for (;;) {
                    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
                    if (batch.length === 0)
                        break;
                    for (const child of batch)
                        await walk(child, prefix + entry.name + '/');
                }
            }
        };
        const items = Array.from(transfer.items || []);
        const asEntries = items.map(item => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
        if (asEntries.length > 0) {
            for (const entry of asEntries)
                await walk(entry, '');
        } else {
            for (const file of Array.from(transfer.files))
                entries.push({ file, relative: '' });
        }
        return entries;
    }

    // ---- Input as the desktop's messages -------------------------------------------------------

    const keys = {
        Tab: 0x09, Space: 0x20, Digit1: 0x31, Digit2: 0x32, Numpad1: 0x31, Numpad2: 0x32, Backspace: 0x08,
        End: 0x23, Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
        ShiftLeft: 0x10, ShiftRight: 0x10,
    };

    function connect(module) {
        document.addEventListener('keydown', event => {
            const key = keys[event.code];
            if (key === undefined || event.target instanceof HTMLInputElement)
                return;
            event.preventDefault(); // Tab would move the focus, Space scroll the page
            module._vtPageKey(1, key);
        });
        document.addEventListener('keyup', event => {
            const key = keys[event.code];
            if (key !== undefined)
                module._vtPageKey(0, key);
        });
        const position = event => {
            const box = canvas.getBoundingClientRect();
            return [Math.round(event.clientX - box.left), Math.round(event.clientY - box.top)];
        };
        canvas.addEventListener('pointerdown', event => {
            if (event.button !== 0)
                return;
            canvas.focus();
            canvas.setPointerCapture(event.pointerId);
            module._vtPagePointer(1, ...position(event));
        });
        canvas.addEventListener('pointermove', event => module._vtPagePointer(0, ...position(event)));
        canvas.addEventListener('pointerup', event => {
            if (event.button === 0)
                module._vtPagePointer(2, ...position(event));
        });
        canvas.addEventListener('wheel', event => {
            event.preventDefault();
            if (event.deltaY !== 0)
                module._vtPageWheel(event.deltaY < 0 ? 1 : -1); // one notch per wheel event
        }, { passive: false });

        for (const id of ['pick-files', 'pick-folder']) {
            const input = document.getElementById(id);
            input.addEventListener('change', async () => {
                const entries = pickedEntries(input);
                input.value = '';
                if (entries.length > 0)
                    await openFiles(entries);
            });
        }
        const target = document.body;
        target.addEventListener('dragover', event => {
            event.preventDefault();
            canvas.classList.add('dropping');
        });
        target.addEventListener('dragleave', () => canvas.classList.remove('dropping'));
        target.addEventListener('drop', async event => {
            event.preventDefault();
            canvas.classList.remove('dropping');
            const entries = await droppedEntries(event.dataTransfer);
            if (entries.length > 0)
                await openFiles(entries);
        });
        glbButton.addEventListener('click', () => module._vtPageExportGlb());
    }

    page.ready = createVantorel({
        canvas,
        vtPixelRatio: pixelRatio,
        vtUseS3tc: params.get('s3tc') !== '0',
        vtMessage: addMessage,
        vtDownload: path => download(path),
        print: text => console.log(text),
        printErr: text => console.error(text),
    }).then(module => {
        page.module = module;
        connect(module);
        status.textContent = 'Drop models on the view, or open them.';
        return module;
    }, error => {
        status.textContent = 'The viewer could not start: ' + error;
        throw error;
    });
    page.openFiles = openFiles;
})();
