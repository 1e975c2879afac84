#pragma once
// What every caller of the Task Scheduler service needs: BSTRs handed over and taken back, the index of
// its collections, and a connected service.
#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include <string>

#include "support/Handles.h"

namespace sweepora {

// The program's own task, in a folder of its own: the erase on a schedule.
inline constexpr wchar_t kOwnTaskFolderName[] = L"Sweepora";
inline constexpr wchar_t kScheduledEraseTaskName[] = L"Scheduled erase";
inline constexpr wchar_t kScheduledEraseTaskPath[] = L"\\Sweepora\\Scheduled erase";

// A BSTR the service hands over: copied out and freed.
class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR* put() { return &text_; }
    std::wstring Text() const { return text_ ? std::wstring(text_, SysStringLen(text_)) : std::wstring(); }

private:
    BSTR text_ = nullptr;
};

// A BSTR we hand to the service.
class InBstr {
public:
    explicit InBstr(const std::wstring& text) : text_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
    ~InBstr() { SysFreeString(text_); }
    InBstr(const InBstr&) = delete;
    InBstr& operator=(const InBstr&) = delete;
    operator BSTR() const { return text_; }

private:
    BSTR text_;
};

// The collections of the service count from 1 and take the index as a VARIANT.
inline VARIANT TaskIndex(LONG i) {
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    return index;
}

// The service of this computer, connected as the current user; empty when it cannot be reached. COM must
// be initialised on the calling thread.
inline ComPtr<ITaskService> ConnectTaskService() {
    ComPtr<ITaskService> service;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                service.put_void())))
        return {};
    VARIANT none;
    VariantInit(&none);
    if (FAILED(service->Connect(none, none, none, none))) return {};
    return service;
}

}  // namespace sweepora
