#include "keeper/CookiesForm.h"

#include <commctrl.h>

#include <memory>

#include "engine/Dustvane.h"
#include "engine/IECache.h"
#include "keeper/KeepListStore.h"
#include "keeper/KeepSources.h"
#include "keeper/TypedKeepItem.h"
#include "support/Error.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"

namespace sweepora {

namespace {

// The one editor of the program while it is open.
std::unique_ptr<TfrmCookies>& Editor() {
    static std::unique_ptr<TfrmCookies> editor;
    return editor;
}

// The engine's log stays quiet while a keep list is rewritten, and speaks again afterwards.
class LogSilence {
public:
    explicit LogSilence(TDustvane& engine) : engine_(engine), was_(engine.LogEnabled) { engine.LogEnabled = false; }
    // Puts back the value found at construction, so a log that was already off stays off.
    ~LogSilence() { engine_.LogEnabled = was_; }
    LogSilence(const LogSilence&) = delete;
    LogSilence& operator=(const LogSilence&) = delete;

private:
    TDustvane& engine_;
    bool was_;
};

}  // namespace

TfrmCookies::TfrmCookies(HWND owner, TDustvane& engine)
    : DeleteSelected1(pmKeep.Add(L"Delete Selected")), Removeall1(pmKeep.Add(L"Remove All")), engine_(engine) {
    ui::WindowSpec layout;
    layout.className = L"TfrmCookies";
    layout.caption = L"Keep Items";
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME;
    layout.x = layout.y = 0;
    layout.width = 570;
    layout.height = 460;
    layout.parent = owner;
    CreateFromSpec(layout);

    Label1.Create(Handle(), L"Items to keep", 12, 15);
    cmbKeep.Create(Handle(), 110, 10, 230, 120, {L"Internet Explorer Cookies", L"Firefox Cookies", L"Internet Explorer URLs",
                                            L"Chromium cookies"});
    cmbKeep.OnChange = [this] { cmbKeepChange(); };
    cmbKeep.SetAccessibleName(L"Items to keep");
    lab.Create(Handle(), L"", 12, 48, 230, 18);
    lb1.Create(Handle(), 12, 68, 230, 226, true);
    lb1.OnDblClick = [this] { lb1ListBoxDblClick(); };
    lb1.SetAccessibleName(L"Items found");
    txtFilter.Create(Handle(), 12, 300, 230, 23);
    txtFilter.OnChange = [this] { txtFilterChange(); };
    txtFilter.SetAccessibleName(L"Filter the items found");
    SendMessageW(txtFilter.Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Filter"));
    btnAdd.Create(Handle(), L">", 254, 130, 50, 28);
    btnAdd.OnClick = [this] { btnAddClick(); };
    btnAdd.SetAccessibleName(L"Add to the keep list");
    btnAddAll.Create(Handle(), L">>>", 254, 166, 50, 28);
    btnAddAll.OnClick = [this] { btnAddAllClick(); };
    btnAddAll.SetAccessibleName(L"Add all shown to the keep list");
    labKeep.Create(Handle(), L"Keep List", 316, 48, 230, 18);
    lbKeep1.Create(Handle(), 316, 68, 230, 190, true);
    lbKeep1.SetAccessibleName(L"Keep List");
    labEmpty.Create(Handle(), L"", 316, 262, 230, 34);
    const LONG_PTR style = GetWindowLongPtrW(labEmpty.Handle(), GWL_STYLE);
    SetWindowLongPtrW(labEmpty.Handle(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_LEFT);  // wraps
    btnRemove.Create(Handle(), L"Remove", 316, 300, 88, 26);
    btnRemove.OnClick = [this] { DeleteSelected1Click(); };
    btnRemove.SetAccessibleName(L"Remove from the keep list");
    txtTyped.Create(Handle(), 316, 336, 150, 23);
    txtTyped.SetAccessibleName(L"Host or address to keep");
    SendMessageW(txtTyped.Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"Host or address to keep"));
    btnKeepTyped.Create(Handle(), L"Keep", 472, 335, 74, 25);
    btnKeepTyped.OnClick = [this] { btnKeepTypedClick(); };
    btnKeepTyped.SetAccessibleName(L"Keep the host or address typed");
    btnOk.Create(Handle(), L"OK", 362, 384, 88, 28, true);
    btnOk.OnClick = [this] { btnOkClick(); };
    btnCancel.Create(Handle(), L"Cancel", 458, 384, 88, 28);
    btnCancel.OnClick = [this] { btnCancelClick(); };
    DeleteSelected1.onClick = [this] { DeleteSelected1Click(); };
    Removeall1.onClick = [this] { RemoveAll1Click(); };
}

void TfrmCookies::FormShow() {
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) CenterOn(owner);
    // Each showing starts from the stored lists.
    shownList_.clear();
    edited_.clear();
    canceled_ = false;
    cmbKeep.SetItemIndex(StartSource);
    cmbKeepChange();
}

void TfrmCookies::cmbKeepChange() {
    switch (cmbKeep.ItemIndex()) {
        case 0: ShowIECookies(); break;
        case 1: ShowFirefoxCookies(); break;
        case 2: ShowTypedUrls(); break;
        case 3: ShowChromiumCookies(); break;
        // Reached with no selection (-1): nothing is saved or loaded.
        default: break;
    }
}

void TfrmCookies::ShowIECookies() {
    lab.SetText(kIECookies);
    LoadIECookies();
}

void TfrmCookies::ShowFirefoxCookies() {
    lab.SetText(kFirefoxCookies);
    LoadFirefoxCookies();
}

void TfrmCookies::ShowTypedUrls() {
    lab.SetText(kTypedUrls);
    LoadTypedUrls();
}

void TfrmCookies::ShowChromiumCookies() {
    lab.SetText(kChromiumCookies);
    LoadChromiumCookies();
}

void TfrmCookies::PutKeepBoxAside() {
    if (!shownList_.empty()) edited_[shownList_].items = lbKeep1.Items();
}

void TfrmCookies::StartLoading(const wchar_t* listName) {
    PutKeepBoxAside();
    ShowFound({});
    lbKeep1.Clear();
    shownList_ = listName;
    // The keep box is filled before anything else is read, so that nothing going wrong later can leave it
    // empty and have the stored list wiped when the window closes.
    auto edited = edited_.find(shownList_);
    if (edited == edited_.end()) {
        StoredKeepList stored = ReadStoredKeepList(shownList_);
        edited = edited_.emplace(shownList_, EditedList{std::move(stored.items), stored.complete}).first;
    }
    for (const std::wstring& item : edited->second.items) lbKeep1.AddItem(item);
    KeepListChanged();
}

void TfrmCookies::ShowFound(std::vector<std::wstring> found) {
    found_ = std::move(found);
    txtFilterChange();
}

void TfrmCookies::txtFilterChange() {
    const std::wstring filter = UpperCaseText(txtFilter.Text());
    lb1.BeginUpdate();
    lb1.Clear();
    for (const std::wstring& item : found_)
        if (filter.empty() || UpperCaseText(item).find(filter) != std::wstring::npos) lb1.AddItem(item);
    lb1.EndUpdate();
}

void TfrmCookies::KeepListChanged() const {
    const bool addresses = shownList_ == L"url_ie";
    labEmpty.SetText(lbKeep1.Count() > 0 ? L""
                     : addresses   ? L"Empty: every typed address is erased. Add the addresses you keep."
                                   : L"Empty: all of these cookies are erased. Add the sites whose cookies you keep.");
    labEmpty.SetVisible(lbKeep1.Count() == 0);
}

void TfrmCookies::LoadIECookies() {
    StartLoading(L"cookies_ie");
    std::vector<std::wstring> found;
    TIECache IECache1;
    IECache1.SetFilterOptions({TFilterOption::NORMAL_ENTRY, TFilterOption::COOKIE_ENTRY});
    IECache1.SetSearchPattern(TSearchPattern::spCookies);
    IECache1.OnEntry = [&found](TIECache& sender, bool&) {
        found.push_back(IECookieItem(FromAnsi(sender.EntryInfo().SourceUrlName)));
    };
    IECache1.Enumerate(0);
    ShowFound(std::move(found));
}

void TfrmCookies::LoadFirefoxCookies() {
    StartLoading(L"cookies_firefox");
    SortedTextList domains = FirefoxCookieDomains(AllFirefoxProfiles());
    ShowFound({domains.begin(), domains.end()});
}

void TfrmCookies::LoadChromiumCookies() {
    StartLoading(L"cookies_chromium");
    SortedTextList domains = ChromiumCookieDomains(AllChromiumProfiles());
    ShowFound({domains.begin(), domains.end()});
}

void TfrmCookies::LoadTypedUrls() {
    StartLoading(L"url_ie");
    ShowFound(TypedUrls());
}

void TfrmCookies::SaveKeepLists() {
    PutKeepBoxAside();
    for (const auto& [listName, list] : edited_) {
        if (!list.complete) continue;
        try {
            WriteKeepList(listName, list.items);
        } catch (...) {
            // The user is told; the other lists are still written.
            ui::ReportCurrentException();
        }
    }
}

std::vector<std::wstring> TfrmCookies::ReadKeepList(const std::wstring& listName) const {
    // The qualification is needed: a plain ReadKeepList would find this member again and recurse
    // without end. The same holds in WriteKeepList.
    return sweepora::ReadKeepList(listName);
}

void TfrmCookies::WriteKeepList(const std::wstring& listName, const std::vector<std::wstring>& items) {
    LogSilence quiet(engine_);
    sweepora::WriteKeepList(listName, items, [this](const std::wstring& keyPath, const std::wstring& name) {
        engine_.DeleteKeyValue(HKEY_CURRENT_USER, keyPath, name);
    });
}

bool TfrmCookies::IsKept(const std::wstring& text) const { return lbKeep1.IndexOf(text) >= 0; }

void TfrmCookies::btnAddClick() {
    int selected = lb1.ItemIndex();
    if (selected < 0) return;
    std::wstring text = lb1.Item(selected);
    if (!IsKept(text)) lbKeep1.AddItem(text);
    KeepListChanged();
}

void TfrmCookies::lb1ListBoxDblClick() { btnAddClick(); }

void TfrmCookies::btnAddAllClick() {
    lbKeep1.BeginUpdate();
    for (const std::wstring& text : lb1.Items())
        if (!IsKept(text)) lbKeep1.AddItem(text);
    lbKeep1.EndUpdate();
    KeepListChanged();
}

void TfrmCookies::btnKeepTypedClick() {
    if (shownList_.empty()) return;
    const TypedKeepItem typed = CheckTypedKeepItem(
        shownList_ == L"url_ie" ? KeepItemKind::WebAddress : KeepItemKind::CookieHost, txtTyped.Text());
    if (typed.item.empty()) {
        ui::ShowMessage(typed.refusal, ui::MessageIcon::Warning);
        return;
    }
    if (!IsKept(typed.item)) lbKeep1.AddItem(typed.item);
    lbKeep1.SetItemIndex(lbKeep1.IndexOf(typed.item));
    txtTyped.SetText(L"");
    KeepListChanged();
}

void TfrmCookies::DeleteSelected1Click() {
    if (int selected = lbKeep1.ItemIndex(); selected >= 0) lbKeep1.DeleteItem(selected);
    KeepListChanged();
}

void TfrmCookies::RemoveAll1Click() {
    lbKeep1.Clear();
    KeepListChanged();
}

// Does not save; that is left to FormClose.
void TfrmCookies::btnOkClick() { SetModalResult(ui::mrOk); }

void TfrmCookies::btnCancelClick() {
    canceled_ = true;
    SetModalResult(ui::mrCancel);
}

void TfrmCookies::FormClose() {
    if (!canceled_) SaveKeepLists();
    edited_.clear();
}

LRESULT TfrmCookies::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) == lbKeep1.Handle()) {
                pmKeep.Popup(Handle(), ui::ContextMenuPoint(lbKeep1.Handle(), lParam));
                return 0;
            }
            break;
        case WM_COMMAND:
            // Escape is Cancel here; the close box keeps the changes, as the program's end does.
            if (lParam == 0 && LOWORD(wParam) == IDCANCEL) {
                btnCancelClick();
                return 0;
            }
            break;
        default: break;
    }
    return ModalWindow::HandleMessage(message, wParam, lParam);
}

// Null while no editor is open. The pointer dies with the modal showing, so it must not be kept.
TfrmCookies* KeepListEditor() { return Editor().get(); }

void OpenKeepListEditor(HWND owner, TDustvane& engine, int startSource) {
    std::unique_ptr<TfrmCookies>& editor = Editor();
    // In this case startSource is ignored and the source on show stays.
    if (editor) {
        // Open already: the showing in hand goes on; this one only brings it forward.
        ui::ShowModal(*editor);
        return;
    }
    editor = std::make_unique<TfrmCookies>(owner, engine);
    // Must be set before the showing, since FormShow reads it to choose the first list.
    editor->StartSource = startSource;
    // The pointer is static and would outlive this call. Resetting it in a destructor also covers
    // an exception from ShowModal; without it the next call would take the branch for an open
    // editor.
    struct Release {
        std::unique_ptr<TfrmCookies>& editor;
        ~Release() { editor.reset(); }
    } release{editor};
    ui::ShowModal(*editor);
}

}  // namespace sweepora
