/*
 * Gives a control a spoken name by subclassing its window. SetAccessibleName stores the name on
 * the heap and gives the same pointer to a window property and to the subclass. When a client asks
 * for the control's accessible object, NamedProc wraps the system's object in a NamedAccessible,
 * which answers for the name and forwards the rest. The stored string lives until the window is
 * destroyed, while a wrapper has its own copy and lives as long as its references.
 */
#include "ui/AccessibleName.h"

#include <commctrl.h>
#include <oleacc.h>

#include <atomic>

namespace sweepora::ui {

namespace {

constexpr UINT_PTR kSubclassId = 0x5A11;
constexpr wchar_t kNameProperty[] = L"Sweepora.AccessibleName";

// The system's object for the control, with get_accName of the control itself answered from name.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to inner without adding one; the destructor gives it back.
    // The name is held by value, so a wrapper still in a client's hands does not depend on the
    // window's string, and it keeps the old name after a renaming.
    NamedAccessible(IAccessible* inner, std::wstring name) : inner_(inner), name_(std::move(name)) {}
    virtual ~NamedAccessible() { inner_->Release(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // These three lead back to the wrapper. IAccessible derives from IDispatch and that from
        // IUnknown, so one pointer serves them all.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return inner_->QueryInterface(iid, object);  // IEnumVARIANT and the like: the system's own
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is taken from the decrement itself: reading references_ again could see
        // another thread's change or an object already deleted.
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Only the control itself, CHILDID_SELF, has the given name; a list item with child number
        // 3, say, still gets the system's name.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return inner_->get_accName(child, name);
        if (!name) return E_POINTER;
        *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    // Everything else is the system's answer.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return inner_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argument) override {
        return inner_->Invoke(id, iid, locale, flags, params, result, exception, argument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return inner_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return inner_->get_accRole(child, role); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return inner_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return inner_->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override { return inner_->accHitTest(x, y, child); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return inner_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Starts at 1 for the creator, which gives that reference up with Release.
    std::atomic<ULONG> references_{1};
    IAccessible* inner_;
    std::wstring name_;
};

LRESULT CALLBACK NamedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) noexcept {
    auto name = reinterpret_cast<std::wstring*>(data);
    // Object ids are negative 32-bit numbers, so lParam is cut to a LONG to compare equal whether
    // or not its upper half was sign-extended on 64-bit Windows.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* inner = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&inner))) &&
            inner) {
            auto named = new (std::nothrow) NamedAccessible(inner, *name);
            // No wrapper took over inner, so it is released here and the control answers for
            // itself.
            if (!named) {
                inner->Release();
                return DefSubclassProc(hwnd, message, wParam, lParam);
            }
            // LresultFromObject takes the references it needs, so the creator's one is dropped
            // right after; without that Release the wrapper would never be deleted.
            LRESULT result = LresultFromObject(IID_IAccessible, wParam, named);
            named->Release();
            return result;
        }
    }
    // WM_NCDESTROY is the last message a window gets, so the string can go now. The subclass and
    // the property are removed first, as both hold the pointer, and the message still travels on
    // below.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &NamedProc, kSubclassId);
        RemovePropW(hwnd, kNameProperty);
        delete name;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Call it on the thread that owns the control, as SetWindowSubclass does not work across threads.
void SetAccessibleName(HWND control, const std::wstring& name) {
    // Named again: the name changes, the subclass stays.
    if (auto named = static_cast<std::wstring*>(GetPropW(control, kNameProperty))) {
        *named = name;
        // The subclass holds this same pointer, so the next request already gets the new name.
        return;
    }
    auto named = new std::wstring(name);
    SetPropW(control, kNameProperty, named);
    SetWindowSubclass(control, &NamedProc, kSubclassId, reinterpret_cast<DWORD_PTR>(named));
}

}  // namespace sweepora::ui
