// Asks for a thumbnail as Explorer does: the handler registered for .m3 (the type's ShellEx key
// in HKEY_CLASSES_ROOT), CoCreateInstance, IInitializeWithStream with a stream on the file,
// GetThumbnail(SIZE), for each model in turn, in one process as Explorer's is. Writes the N-th
// model's bitmap as raw BGRA to OUTDIR/N.bgra and prints "MODEL: W H ALPHA", or "MODEL: refused
// HRESULT" when the handler gives none.
// Usage: shell_thumbnail_client SIZE OUTDIR MODEL...
// Exit status: 0 when every model got an answer, 2 when the handler could not be asked.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <thumbcache.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring wide(const char* text)
{
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
    return out;
}

int ask(UINT side, const char* model, const std::string& output)
{
    wchar_t clsidText[64] = L"";
    DWORD size = sizeof clsidText;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, L".m3\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}", nullptr, RRF_RT_REG_SZ,
                       nullptr, clsidText, &size) != ERROR_SUCCESS) {
        std::fputs("no thumbnail handler is registered for .m3\n", stderr);
        return 2;
    }
    CLSID clsid;
    if (FAILED(::CLSIDFromString(clsidText, &clsid))) {
        std::fputs("the registered handler is not a CLSID\n", stderr);
        return 2;
    }
    IInitializeWithStream* initialise = nullptr;
    HRESULT result = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IInitializeWithStream),
                                        reinterpret_cast<void**>(&initialise));
    if (FAILED(result)) {
        std::fprintf(stderr, "CoCreateInstance: 0x%08lx\n", static_cast<unsigned long>(result));
        return 2;
    }
    IStream* stream = nullptr;
    result = ::SHCreateStreamOnFileEx(wide(model).c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, 0, FALSE, nullptr, &stream);
    if (FAILED(result)) {
        initialise->Release(); // Explorer asks for no thumbnail of a file it cannot open
        std::printf("%s: no stream 0x%08lx\n", model, static_cast<unsigned long>(result));
        return 0;
    }
    result = initialise->Initialize(stream, STGM_READ);
    stream->Release();
    IThumbnailProvider* provider = nullptr;
    if (SUCCEEDED(result))
        result = initialise->QueryInterface(__uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider));
    initialise->Release();
    if (FAILED(result)) {
        std::fprintf(stderr, "Initialize: 0x%08lx\n", static_cast<unsigned long>(result));
        return 2;
    }
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    result = provider->GetThumbnail(side, &bitmap, &alpha);
    provider->Release();
    if (FAILED(result)) {
        std::printf("%s: refused 0x%08lx\n", model, static_cast<unsigned long>(result));
        return 0;
    }
    BITMAP shape{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight == 0) {
        std::fputs("GetThumbnail succeeded without a bitmap\n", stderr);
        return 2;
    }
    const int width = shape.bmWidth;
    const int height = shape.bmHeight < 0 ? -shape.bmHeight : shape.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bitmap);
    if (rows != height) {
        std::fputs("GetDIBits failed\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(output.c_str(), "wb");
    if (!file || std::fwrite(pixels.data(), 1, pixels.size(), file) != pixels.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 2;
    }
    std::printf("%s: %d %d %s\n", model, width, height, alpha == WTSAT_ARGB ? "argb" : alpha == WTSAT_RGB ? "rgb" : "unknown");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("Usage: shell_thumbnail_client SIZE OUTDIR MODEL...\n", stderr);
        return 2;
    }
    const int side = std::atoi(argv[1]);
    if (side <= 0) {
        std::fputs("SIZE must be a positive number\n", stderr);
        return 2;
    }
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::fputs("CoInitializeEx failed\n", stderr);
        return 2;
    }
    int status = 0;
    for (int i = 3; i < argc && status == 0; ++i) {
        status = ask(static_cast<UINT>(side), argv[i], std::string(argv[2]) + "\\" + std::to_string(i - 3) + ".bgra");
        std::fflush(stdout);
    }
    ::CoUninitialize();
    return status;
}
