// Private to the browser backends: what they ask of the page's script (web/page.js).
//
// Implemented features:
//  [X] A line on the page's console of messages; the canvas's size in pixels and its pixel ratio
//  [X] Whether the page wants WEBGL_compressed_texture_s3tc used (?s3tc=0 asks for the decoded path)
//  [ ] Desktop builds
#pragma once

#include "platform/web_page.h"

#include <string>

namespace plat::web {

// Writes text as a line of the page's message area (and the browser's console).
void pageMessage(const std::string& title, const std::string& text);
// A line on the browser's console only.
void consoleLine(const std::string& text);
// The drawing buffer's size in pixels (the canvas's CSS size times the ratio) and the ratio.
void canvasSize(int& width, int& height, double& pixelRatio);
// Whether compressed textures may be used (the page was not opened with s3tc=0).
bool pageOffersS3tc();

} // namespace plat::web
