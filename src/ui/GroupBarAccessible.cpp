#include "ui/GroupBarAccessible.h"

#include <string>

#include "ui/GroupBar.h"

namespace sweepora::ui {

namespace {

// Copies the text into a new BSTR that the caller must free. Empty text gives a null string with
// S_FALSE, the IAccessible way of saying that there is nothing to tell, so callers can pass an
// empty string for a property an element lacks.
HRESULT Text(const std::wstring& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Overwrites the variant without releasing what it held, so it fits only output parameters.
void SetLong(VARIANT* out, LONG value) {
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
}

}  // namespace

HRESULT GroupBarAccessible::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        // The caller gets a reference of its own and must release it.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG GroupBarAccessible::Release() {
    // The new count is kept in a local because the object, and references_ with it, may be gone by
    // the return.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT GroupBarAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    // A count of 0 says there is no type information, in line with GetTypeInfo's E_NOTIMPL.
    return S_OK;
}

int GroupBarAccessible::Count() const { return bar_ ? static_cast<int>(bar_->items_.size()) : 0; }

// Checks run from the bar to the id: a lost bar is reported even for a malformed id. With 5 items,
// id 0 gives -1, id 3 gives 2, and id 6 fails. On failure item is left unset, so callers must test
// the result before using it.
HRESULT GroupBarAccessible::Item(const VARIANT& child, int& item) const {
    if (!bar_ || !bar_->Handle()) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) {
        item = -1;
        return S_OK;
    }
    if (child.lVal < 1 || child.lVal > Count()) return E_INVALIDARG;
    item = child.lVal - 1;
    return S_OK;
}

HRESULT GroupBarAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!bar_ || !bar_->Handle()) return RPC_E_DISCONNECTED;
    // This object describes the client area, whose parent in the accessibility tree is the window
    // object of the same window, not the parent window.
    return AccessibleObjectFromWindow(bar_->Handle(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT GroupBarAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    if (!bar_ || !bar_->Handle()) return RPC_E_DISCONNECTED;
    *count = Count();
    return S_OK;
}

HRESULT GroupBarAccessible::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    int item;
    HRESULT result = Item(child, item);
    return FAILED(result) ? result : S_FALSE;  // the items are simple elements of the bar
}

// A null name pointer is caught in Text, after the child id has been checked.
HRESULT GroupBarAccessible::get_accName(VARIANT child, BSTR* name) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    return Text(item < 0 ? bar_->Caption() : bar_->ItemAt(item).caption, name);
}

// Neither the bar nor its items have a value, but the id is still checked so that a bad one fails
// instead of getting S_FALSE.
HRESULT GroupBarAccessible::get_accValue(VARIANT child, BSTR* value) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    return Text({}, value);
}

HRESULT GroupBarAccessible::get_accDescription(VARIANT child, BSTR* description) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    // The hit area at the item's index holds its group number, which leads to the caption.
    return Text(item < 0 ? std::wstring() : bar_->groups_[bar_->items_[item].group].caption, description);
}

HRESULT GroupBarAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    SetLong(role, item < 0 ? ROLE_SYSTEM_TOOLBAR : ROLE_SYSTEM_PUSHBUTTON);
    return S_OK;
}

HRESULT GroupBarAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    const bool focused = GetFocus() == bar_->Handle();
    LONG flags = bar_->Enabled() ? 0 : STATE_SYSTEM_UNAVAILABLE;
    if (!bar_->Visible()) flags |= STATE_SYSTEM_INVISIBLE;
    if (item < 0) {
        flags |= STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0);
    } else {
        flags |= STATE_SYSTEM_FOCUSABLE;
        if (focused && item == bar_->focus_) flags |= STATE_SYSTEM_FOCUSED;
        if (item == bar_->hot_) flags |= STATE_SYSTEM_HOTTRACKED;
        // The page on show is read as the selected item.
        if (item == bar_->FlatIndex(bar_->current_.first, bar_->current_.second)) flags |= STATE_SYSTEM_SELECTED;
    }
    SetLong(state, flags);
    return S_OK;
}

HRESULT GroupBarAccessible::get_accHelp(VARIANT child, BSTR* help) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    return Text({}, help);
}

HRESULT GroupBarAccessible::get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) {
    if (file) *file = nullptr;
    if (topic) *topic = -1;
    return S_FALSE;
}

HRESULT GroupBarAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    const wchar_t key = item < 0 ? 0 : bar_->ItemAt(item).accessKey;
    // An access key of N reads as "Alt+N"; a key of 0 makes an empty text and so S_FALSE.
    return Text(key ? std::wstring(L"Alt+") + key : std::wstring(), shortcut);
}

HRESULT GroupBarAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!bar_ || !bar_->Handle()) return RPC_E_DISCONNECTED;
    // The variant stays empty here, which means that the focus is not within the bar.
    if (GetFocus() != bar_->Handle()) return S_FALSE;
    // A bar without items holds the focus itself, since focus_ is 0 even then and would name a
    // child that does not exist.
    SetLong(child, Count() ? bar_->focus_ + 1 : CHILDID_SELF);
    return S_OK;
}

HRESULT GroupBarAccessible::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    VariantInit(children);
    // Items are pressed, not selected, so a living bar answers with an empty selection.
    return bar_ && bar_->Handle() ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT GroupBarAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    return Text(item < 0 ? std::wstring() : L"Press", action);
}

HRESULT GroupBarAccessible::accSelect(long flags, VARIANT child) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    // Only the plain focus request is taken; combined with any selection flag it is refused.
    if (flags != SELFLAG_TAKEFOCUS) return E_INVALIDARG;
    SetFocus(bar_->Handle());
    // For the bar itself the item index is -1, which must not reach MoveFocus.
    if (item >= 0) bar_->MoveFocus(item);
    return S_OK;
}

HRESULT GroupBarAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    RECT r = item < 0 ? bar_->PixelClientRect() : bar_->items_[item].rect;
    // The rectangle is mapped from client to screen coordinates as two corner points, after which
    // width and height are taken as differences.
    MapWindowPoints(bar_->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
}

// Moves through the items as one flat row across group borders. Of 3 items, next from child 2
// gives child 3, and next from child 3 gives S_FALSE with an empty variant. First and last child
// are answered only from the bar, since items have no children.
HRESULT GroupBarAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    int item;
    if (HRESULT result = Item(start, item); FAILED(result)) return result;
    int target = -1;
    switch (direction) {
        case NAVDIR_FIRSTCHILD: target = item < 0 && Count() ? 0 : -1; break;
        case NAVDIR_LASTCHILD: target = item < 0 && Count() ? Count() - 1 : -1; break;
        case NAVDIR_NEXT:
        case NAVDIR_DOWN: target = item >= 0 && item + 1 < Count() ? item + 1 : -1; break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP: target = item > 0 ? item - 1 : -1; break;
        default: return item < 0 ? E_NOTIMPL : S_FALSE;
    }
    // -1 covers both a row's end and a direction that makes no sense from the start element.
    if (target < 0) return S_FALSE;
    SetLong(end, target + 1);
    return S_OK;
}

HRESULT GroupBarAccessible::accHitTest(long x, long y, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!bar_ || !bar_->Handle()) return RPC_E_DISCONNECTED;
    POINT point{x, y};
    ScreenToClient(bar_->Handle(), &point);
    RECT client = bar_->PixelClientRect();
    if (!PtInRect(&client, point)) return S_FALSE;
    const auto* area = bar_->HitTest(point);
    // HitTest must return a pointer into items_, because its distance from the array's start is
    // the item index. A point on no item, such as a group caption, belongs to the bar itself.
    SetLong(child, area ? static_cast<LONG>(area - bar_->items_.data()) + 1 : CHILDID_SELF);
    return S_OK;
}

HRESULT GroupBarAccessible::accDoDefaultAction(VARIANT child) {
    int item;
    if (HRESULT result = Item(child, item); FAILED(result)) return result;
    // The bar as a whole has no action, matching the empty text from get_accDefaultAction.
    if (item < 0) return DISP_E_MEMBERNOTFOUND;
    // A click handler can do anything, even close the bar's window, so bar_ is not used after this
    // call.
    bar_->ClickFlat(item);
    return S_OK;
}

}  // namespace sweepora::ui
