#include "startup/ShellLinks.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "support/Handles.h"

namespace sweepora {

namespace {

struct Link {
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
};

bool MakeLink(Link& made) {
    return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      made.link.put_void())) &&
           SUCCEEDED(made.link->QueryInterface(IID_IPersistFile, made.file.put_void()));
}

constexpr int kTextRoom = 32768;

std::wstring Text(HRESULT (STDMETHODCALLTYPE IShellLinkW::*get)(LPWSTR, int), IShellLinkW* link) {
    std::wstring buffer(kTextRoom, L'\0');
    if (FAILED((link->*get)(buffer.data(), kTextRoom))) return {};
    buffer.resize(wcsnlen(buffer.c_str(), kTextRoom));
    return buffer;
}

// The show state stored in the file's header. The shell does not always hand it back after loading, so a
// rewrite puts it back itself.
bool StoredShowCommand(const std::wstring& file, int& show) {
    UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!handle) return false;
    BYTE header[0x40];
    DWORD read = 0;
    if (!ReadFile(handle.get(), header, sizeof(header), &read, nullptr) || read != sizeof(header) || header[0] != 0x4C)
        return false;
    show = static_cast<int>(header[0x3C] | header[0x3D] << 8 | header[0x3E] << 16 | header[0x3F] << 24);
    return show == SW_SHOWNORMAL || show == SW_SHOWMAXIMIZED || show == SW_SHOWMINNOACTIVE;
}

}  // namespace

bool ReadShellLink(const std::wstring& file, TShellLinkData& data) {
    ComScope com;
    Link shortcut;
    if (!MakeLink(shortcut) || FAILED(shortcut.file->Load(file.c_str(), STGM_READ))) return false;
    std::wstring target(kTextRoom, L'\0');
    if (FAILED(shortcut.link->GetPath(target.data(), kTextRoom, nullptr, SLGP_RAWPATH))) target[0] = L'\0';
    target.resize(wcsnlen(target.c_str(), kTextRoom));
    data.Target = std::move(target);
    data.Arguments = Text(&IShellLinkW::GetArguments, shortcut.link.get());
    data.WorkingFolder = Text(&IShellLinkW::GetWorkingDirectory, shortcut.link.get());
    return true;
}

bool WriteShellLink(const std::wstring& file, const TShellLinkData& data) {
    ComScope com;
    Link shortcut;
    return MakeLink(shortcut) && SUCCEEDED(shortcut.link->SetPath(data.Target.c_str())) &&
           SUCCEEDED(shortcut.link->SetArguments(data.Arguments.c_str())) &&
           SUCCEEDED(shortcut.link->SetWorkingDirectory(data.WorkingFolder.c_str())) &&
           SUCCEEDED(shortcut.file->Save(file.c_str(), TRUE));
}

bool RewriteShellLink(const std::wstring& file, const std::wstring& target, const std::wstring& arguments) {
    ComScope com;
    Link shortcut;
    if (!MakeLink(shortcut) || FAILED(shortcut.file->Load(file.c_str(), STGM_READWRITE))) return false;
    int show = SW_SHOWNORMAL;
    if (StoredShowCommand(file, show)) shortcut.link->SetShowCmd(show);
    return SUCCEEDED(shortcut.link->SetPath(target.c_str())) &&
           SUCCEEDED(shortcut.link->SetArguments(arguments.c_str())) &&
           SUCCEEDED(shortcut.file->Save(file.c_str(), TRUE));
}

}  // namespace sweepora
