// The Explorer thumbnail handler for .m3 files: an in-process COM server whose IThumbnailProvider
// (initialised with a stream) hands the model's bytes to vantorel-thumb.exe --thumbnail in a child
// process with a time limit and returns its picture as a 32-bit bitmap with alpha, so that a
// damaged, hostile or huge file can end only that child, never the process hosting the handler.
//  [X] DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer
//  [X] IInitializeWithStream: the stream is read once, at most kMostModelBytes
//  [X] the model in a folder of its own in the user's temporary folder, removed afterwards
//  [X] the child: vantorel-thumb.exe beside this DLL, no window, killed after kChildTimeLimitMs
//  [X] the PNG decoded with libpng into a top-down 32-bit DIB section (WTSAT_ARGB)
// COM objects are C++ classes deriving from the interfaces: the one place the program has them,
// as COM's binary layout asks for them.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <thumbcache.h>

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

namespace {

// {5B8F0E0A-3C2D-4E71-9A6B-7D2E4C1F8A93}
const CLSID kHandlerClsid = {0x5b8f0e0a, 0x3c2d, 0x4e71, {0x9a, 0x6b, 0x7d, 0x2e, 0x4c, 0x1f, 0x8a, 0x93}};
const wchar_t kHandlerClsidText[] = L"{5B8F0E0A-3C2D-4E71-9A6B-7D2E4C1F8A93}";
const wchar_t kThumbnailShellEx[] = L"Software\\Classes\\.m3\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";
constexpr std::uint64_t kMostModelBytes = 256ull << 20; // larger models get no thumbnail
constexpr DWORD kChildTimeLimitMs = 20000;
constexpr UINT kMostSide = 1024;

HMODULE gModule = nullptr;
std::atomic<long> gObjects{0};
std::atomic<long> gLocks{0};

std::wstring moduleFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(gModule, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"";
    std::wstring folder(path, length);
    const std::size_t cut = folder.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"" : folder.substr(0, cut + 1);
}

// A new empty file in the user's temporary folder; "" when none can be made.
std::wstring temporaryFile()
{
    wchar_t folder[MAX_PATH];
    wchar_t file[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH || ::GetTempFileNameW(folder, L"vtm", 0, file) == 0)
        return L"";
    return file;
}

bool writeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        ok = ::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    return ::CloseHandle(file) && ok;
}

bool readSmallFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, std::uint64_t most)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart > 0 && static_cast<std::uint64_t>(size.QuadPart) <= most;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    ::CloseHandle(file);
    return ok;
}

// Runs the thumbnailer on INPUT into OUTPUT; true when it ended in time with status 0.
bool runThumbnailer(UINT side, const std::wstring& input, const std::wstring& output)
{
    const std::wstring program = moduleFolder() + L"vantorel-thumb.exe";
    std::wstring command = L"\"" + program + L"\" --thumbnail " + std::to_wstring(side) + L" \"" + input + L"\" \"" +
                           output + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &child))
        return false;
    ::CloseHandle(child.hThread);
    DWORD status = 1;
    if (::WaitForSingleObject(child.hProcess, kChildTimeLimitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(child.hProcess, 1);
        ::WaitForSingleObject(child.hProcess, 5000);
    } else if (!::GetExitCodeProcess(child.hProcess, &status)) {
        status = 1;
    }
    ::CloseHandle(child.hProcess);
    return status == 0;
}

// The PNG as a top-down 32-bit DIB section, blue-green-red-alpha with straight alpha.
HBITMAP bitmapFromPng(const std::vector<std::uint8_t>& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return nullptr;
    if (image.width == 0 || image.height == 0 || image.width > kMostSide || image.height > kMostSide) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(image.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(image.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, static_cast<png_int_32>(image.width * 4), nullptr)) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

class ThumbnailProvider final : public IThumbnailProvider, public IInitializeWithStream {
public:
    ThumbnailProvider() { ++gObjects; }
    ~ThumbnailProvider()
    {
        if (mStream)
            mStream->Release();
        --gObjects;
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IThumbnailProvider)))
            *out = static_cast<IThumbnailProvider*>(this);
        else if (IsEqualIID(iid, __uuidof(IInitializeWithStream)))
            *out = static_cast<IInitializeWithStream*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++mReferences); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const long left = --mReferences;
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP Initialize(IStream* stream, DWORD) override
    {
        if (!stream)
            return E_INVALIDARG;
        if (mStream)
            return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        mStream = stream;
        mStream->AddRef();
        return S_OK;
    }

    STDMETHODIMP GetThumbnail(UINT side, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override
    {
        if (!bitmap || !alpha)
            return E_POINTER;
        *bitmap = nullptr;
        if (!mStream)
            return E_UNEXPECTED;
        if (side == 0 || side > kMostSide)
            return E_INVALIDARG;
        std::vector<std::uint8_t> model;
        if (!readStream(model))
            return E_FAIL;
        // A folder of our own in the temporary folder (named after a unique temporary file), laid
        // out as the viewer's, so that the thumbnailer's texture lookup stays inside it too.
        const std::wstring unique = temporaryFile();
        if (unique.empty())
            return E_FAIL;
        const std::wstring folder = unique + L".d";
        const std::wstring models = folder + L"\\models";
        const std::wstring input = models + L"\\model.m3";
        const std::wstring output = folder + L"\\thumbnail.png";
        HBITMAP made = nullptr;
        std::vector<std::uint8_t> png;
        if (::CreateDirectoryW(folder.c_str(), nullptr) && ::CreateDirectoryW(models.c_str(), nullptr) &&
            writeFile(input, model) && runThumbnailer(side, input, output) && readSmallFile(output, png, 64u << 20))
            made = bitmapFromPng(png);
        ::DeleteFileW(input.c_str());
        ::DeleteFileW(output.c_str());
        ::RemoveDirectoryW(models.c_str());
        ::RemoveDirectoryW(folder.c_str());
        ::DeleteFileW(unique.c_str());
        if (!made)
            return E_FAIL;
        *bitmap = made;
        *alpha = WTSAT_ARGB;
        return S_OK;
    }

private:
    bool readStream(std::vector<std::uint8_t>& bytes)
    {
        bytes.clear();
        std::uint8_t chunk[65536];
        for (;;) {
            ULONG read = 0;
            const HRESULT result = mStream->Read(chunk, sizeof chunk, &read);
            if (FAILED(result))
                return false;
            if (bytes.size() + read > kMostModelBytes)
                return false;
            bytes.insert(bytes.end(), chunk, chunk + read);
            if (result == S_FALSE || read == 0)
                return true;
        }
    }

    std::atomic<long> mReferences{1};
    IStream* mStream = nullptr;
};

class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; } // a static object
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* provider = new (std::nothrow) ThumbnailProvider;
        if (!provider)
            return E_OUTOFMEMORY;
        const HRESULT result = provider->QueryInterface(iid, out);
        provider->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        lock ? ++gLocks : --gLocks;
        return S_OK;
    }
};

ClassFactory gFactory;

LONG setValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY handle = nullptr;
    LONG result = ::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &handle, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = ::RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(handle);
    return result;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        gModule = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, kHandlerClsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory.QueryInterface(iid, out);
}

extern "C" HRESULT __stdcall DllCanUnloadNow()
{
    return gObjects == 0 && gLocks == 0 ? S_OK : S_FALSE;
}

// The keys the installer writes too: the class with this DLL as its in-process server, and the
// class as .m3's thumbnail handler (the machine's classes, the 64-bit view).
extern "C" HRESULT __stdcall DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(gModule, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return E_FAIL;
    const std::wstring classKey = std::wstring(L"Software\\Classes\\CLSID\\") + kHandlerClsidText;
    LONG result = setValue(HKEY_LOCAL_MACHINE, classKey, nullptr, L"Vantorel thumbnail handler");
    if (result == ERROR_SUCCESS)
        result = setValue(HKEY_LOCAL_MACHINE, classKey + L"\\InprocServer32", nullptr, path);
    if (result == ERROR_SUCCESS)
        result = setValue(HKEY_LOCAL_MACHINE, classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    if (result == ERROR_SUCCESS)
        result = setValue(HKEY_LOCAL_MACHINE, kThumbnailShellEx, nullptr, kHandlerClsidText);
    if (result == ERROR_SUCCESS)
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(result);
}

// Removes the class, and .m3's thumbnail handler where it is this one (another's stays).
extern "C" HRESULT __stdcall DllUnregisterServer()
{
    const std::wstring classKey = std::wstring(L"Software\\Classes\\CLSID\\") + kHandlerClsidText;
    LONG result = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, classKey.c_str());
    if (result == ERROR_FILE_NOT_FOUND)
        result = ERROR_SUCCESS;
    wchar_t named[64] = L"";
    DWORD size = sizeof named;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kThumbnailShellEx, nullptr, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, named,
                       &size) == ERROR_SUCCESS &&
        _wcsicmp(named, kHandlerClsidText) == 0) {
        const LONG removed = ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kThumbnailShellEx, KEY_WOW64_64KEY, 0);
        if (result == ERROR_SUCCESS && removed != ERROR_SUCCESS)
            result = removed;
    }
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(result);
}
