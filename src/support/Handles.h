/*
 * Ties the release of Win32 handles, COM pointers and COM itself to the lifetime of C++ objects.
 * UniqueHandle leaves to its Traits which value means none, how to test for it and which call
 * closes the handle, and its destructor, move assignment and put all close through reset. ComPtr
 * follows the same pattern with Release. ComScope balances the initialization of COM on one
 * thread, so it must outlive the ComPtr objects used under it.
 */
#pragma once
// Move-only owners of Win32 handles: one template, one traits struct per handle kind.
#include <windows.h>
#include <objbase.h>

#include <utility>

namespace sweepora {

// Owns at most one handle. A new kind needs a Traits with Handle, Invalid, IsValid and Close;
// Invalid must fail IsValid, or an empty owner would call Close.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    // Takes ownership: the caller must not close h afterwards.
    explicit UniqueHandle(Handle h) noexcept : handle_(h) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return Traits::IsValid(handle_); }
    // Gives the handle up without closing it; from here the caller has to close it.
    Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    // Closes the old handle before storing h, so h must not be the handle already held: it would
    // be kept after being closed.
    void reset(Handle h = Traits::Invalid()) noexcept {
        if (Traits::IsValid(handle_)) Traits::Close(handle_);
        handle_ = h;
    }
    // For out-parameters of Win32 calls; closes what was held first.
    Handle* put() noexcept {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Invalid();
};

struct FileHandleTraits {  // CreateFile: INVALID_HANDLE_VALUE means none
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    // Null counts as none too, so neither of the two failure values is ever passed to CloseHandle.
    static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};

struct KernelHandleTraits {  // events, threads, processes, tokens: NULL means none
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return nullptr; }
    // INVALID_HANDLE_VALUE equals the pseudo handle of GetCurrentProcess, which needs no closing.
    static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};

// Search handles from FindFirstFile must be closed with FindClose, not CloseHandle.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) noexcept { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) noexcept { ::FindClose(h); }
};

struct RegKeyTraits {
    using Handle = HKEY;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::RegCloseKey(h); }
};

// For icons the program created or copied; a shared icon, as LoadIcon returns, must not be
// destroyed and so does not belong here.
struct IconTraits {
    using Handle = HICON;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::DestroyIcon(h); }
};

// An object still selected into a device context cannot be deleted, so select it out before its
// owner goes.
struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::DeleteObject(h); }
};

// DestroyMenu takes the submenus along, and a window destroys the menu assigned to it; release a
// menu that passes to a window or a parent menu.
struct MenuTraits {
    using Handle = HMENU;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::DestroyMenu(h); }
};

// For memory from LocalAlloc, and for buffers that system calls hand out to be freed with
// LocalFree.
struct LocalMemoryTraits {
    using Handle = HLOCAL;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::LocalFree(h); }
};

// Function pointers taken from the module must not be called once its owner has gone, as the code
// may be unloaded.
struct ModuleTraits {  // LoadLibrary
    using Handle = HMODULE;
    static Handle Invalid() noexcept { return nullptr; }
    static bool IsValid(Handle h) noexcept { return h != nullptr; }
    static void Close(Handle h) noexcept { ::FreeLibrary(h); }
};

using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFind = UniqueHandle<FindHandleTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueIcon = UniqueHandle<IconTraits>;
using UniqueGdiObject = UniqueHandle<GdiObjectTraits>;
using UniqueMenu = UniqueHandle<MenuTraits>;
using UniqueLocalMemory = UniqueHandle<LocalMemoryTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;

// COM interface pointer owner.
template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        // Without this check a self-move would release the pointer and end up empty.
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    T* get() const noexcept { return ptr_; }
    T* operator->() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    T** put() noexcept {
        // Releases the old pointer first, since the call that fills the address would overwrite it
        // and leak the reference.
        reset();
        return &ptr_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    void reset() noexcept {
        // The member is cleared before Release runs, so code reached from Release already finds
        // this owner empty.
        if (ptr_) std::exchange(ptr_, nullptr)->Release();
    }

private:
    T* ptr_ = nullptr;
};

// COM for the calling thread while the object lives; a thread that has it already keeps it as it was.
class ComScope {
public:
    // S_FALSE, COM already initialized in the same mode, counts as success and also needs its
    // CoUninitialize. A thread in the other mode makes the call fail, and then nothing is undone.
    ComScope() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialized_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialized_;
};

}  // namespace sweepora
