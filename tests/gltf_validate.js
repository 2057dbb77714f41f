// Checks binary glTF files with the Khronos glTF validator (npm package gltf-validator).
// Usage: node gltf_validate.js VALIDATOR_FOLDER [--allow CODE]... FILE_OR_FOLDER...
// VALIDATOR_FOLDER holds node_modules/gltf-validator; a folder argument stands for every .glb in
// it (names taken as bytes, as the converter writes any byte). Prints each file's counts and every
// message; exits with 1 when any file has an error, a warning or an information other than the
// allowed codes (hints are shown, not counted), or when no file was checked.
'use strict';
const fs = require('fs');
const path = require('path');

const [validatorFolder, ...rest] = process.argv.slice(2);
const validator = require(path.join(validatorFolder, 'node_modules', 'gltf-validator'));
const allowed = new Set();
const files = [];
for (let i = 0; i < rest.length; ++i) {
    if (rest[i] === '--allow') {
        allowed.add(rest[++i]);
    } else if (fs.statSync(rest[i]).isDirectory()) {
        for (const name of fs.readdirSync(rest[i], {encoding: 'buffer'}))
            if (name.toString('latin1').endsWith('.glb'))
                files.push(Buffer.concat([Buffer.from(rest[i] + '/'), name]));
    } else {
        files.push(Buffer.from(rest[i]));
    }
}

(async () => {
    let failed = 0;
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)));
        const issues = report.issues;
        const counted = issues.messages.filter(m => m.severity <= 2 && !allowed.has(m.code));
        const shown = JSON.stringify(file.toString('latin1'));
        console.log(`${shown}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                    `${issues.numInfos} infos, ${issues.numHints} hints`);
        for (const m of issues.messages)
            console.log(`    ${['error', 'warning', 'info', 'hint'][m.severity]} ${m.code}: ${m.message} ${m.pointer || ''}` +
                        (allowed.has(m.code) ? ' (allowed)' : ''));
        if (counted.length)
            ++failed;
    }
    console.log(`${files.length} files checked, ${failed} with issues`);
    process.exit(failed || files.length === 0 ? 1 : 0);
})().catch(error => {
    console.error(error);
    process.exit(1);
});
