/*
 * Shows a modal window that lists cookies or typed addresses found for one source beside the
 * stored keep list of that source, and lets the user copy entries across. Choosing another source
 * first stores the keep box under the old source, then loads both boxes for the new one; closing
 * stores it once more. The text of the label lab is the record of which list the keep box holds,
 * so saving must come before the label changes. OpenKeepListEditor keeps at most one such window
 * and destroys it when its showing ends.
 */
#include "keeper/CookiesForm.h"

#include <memory>

#include "engine/Dustvane.h"
#include "engine/IECache.h"
#include "keeper/KeepListStore.h"
#include "keeper/KeepSources.h"
#include "support/Error.h"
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
    layout.height = 420;
    layout.parent = owner;
    // The window must exist before the controls below, which are created as children of its
    // handle.
    CreateFromSpec(layout);

    Label1.Create(Handle(), L"Items to keep", 12, 15);
    // The order is fixed: cmbKeepChange picks the source by index, and StartSource uses the same
    // numbers, 0 for the first entry to 3 for the last.
    cmbKeep.Create(Handle(), 110, 10, 230, 120, {L"Internet Explorer Cookies", L"Firefox Cookies", L"Internet Explorer URLs",
                                            L"Chromium cookies"});
    cmbKeep.OnChange = [this] { cmbKeepChange(); };
    cmbKeep.SetAccessibleName(L"Items to keep");
    lab.Create(Handle(), L"", 12, 48, 230, 18);
    lb1.Create(Handle(), 12, 68, 230, 262, true);
    lb1.OnDblClick = [this] { lb1ListBoxDblClick(); };
    lb1.SetAccessibleName(L"Items found");
    btnAdd.Create(Handle(), L">", 254, 130, 50, 28);
    btnAdd.OnClick = [this] { btnAddClick(); };
    btnAdd.SetAccessibleName(L"Add to the keep list");
    btnAddAll.Create(Handle(), L">>>", 254, 166, 50, 28);
    btnAddAll.OnClick = [this] { btnAddAllClick(); };
    btnAddAll.SetAccessibleName(L"Add all to the keep list");
    labKeep.Create(Handle(), L"Keep List", 316, 48, 230, 18);
    lbKeep1.Create(Handle(), 316, 68, 230, 262, true);
    lbKeep1.SetAccessibleName(L"Keep List");
    btnOk.Create(Handle(), L"OK", 458, 344, 88, 28, true);
    btnOk.OnClick = [this] { btnOkClick(); };
    DeleteSelected1.onClick = [this] { DeleteSelected1Click(); };
    Removeall1.onClick = [this] { RemoveAll1Click(); };
}

void TfrmCookies::FormShow() {
    if (HWND owner = GetWindow(Handle(), GW_OWNER)) CenterOn(owner);
    cmbKeep.SetItemIndex(StartSource);
    // Windows sends no change notice for a selection set by code, so the first load is started by
    // hand.
    cmbKeepChange();
}

// Until the first activation the Show methods skip saving. Nothing in this code sets the flag
// back, so later changes of source save.
void TfrmCookies::FormActivate() { Activated = true; }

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

// The four Show methods share one order: save, relabel, load. Going from Firefox to Internet
// Explorer, lab still reads kFirefoxCookies during the save, so the box goes to cookies_firefox;
// with the label set first, the Firefox entries would be stored under cookies_ie.
void TfrmCookies::ShowIECookies() {
    if (Activated) SaveCurrentKeepList();
    lab.SetText(kIECookies);
    LoadIECookies();
}

void TfrmCookies::ShowFirefoxCookies() {
    if (Activated) SaveCurrentKeepList();
    lab.SetText(kFirefoxCookies);
    LoadFirefoxCookies();
}

void TfrmCookies::ShowTypedUrls() {
    if (Activated) SaveCurrentKeepList();
    lab.SetText(kTypedUrls);
    LoadTypedUrls();
}

void TfrmCookies::ShowChromiumCookies() {
    if (Activated) SaveCurrentKeepList();
    lab.SetText(kChromiumCookies);
    LoadChromiumCookies();
}

void TfrmCookies::StartLoading(const wchar_t* listName) {
    lb1.BeginUpdate();
    lb1.Clear();
    lb1.EndUpdate();
    lbKeep1.Clear();
    // The keep box is filled before anything else is read, so that nothing going wrong later can leave it
    // empty and have the stored list wiped when the window closes.
    StoredKeepList stored = ReadStoredKeepList(listName);
    // Remembered for SaveCurrentKeepList, which writes nothing after an incomplete read; otherwise
    // the entries that could not be read would be lost from the store.
    keepListComplete_ = stored.complete;
    for (const std::wstring& item : stored.items) lbKeep1.AddItem(item);
}

void TfrmCookies::LoadIECookies() {
    StartLoading(L"cookies_ie");
    TIECache IECache1;
    IECache1.SetFilterOptions({TFilterOption::NORMAL_ENTRY, TFilterOption::COOKIE_ENTRY});
    IECache1.SetSearchPattern(TSearchPattern::spCookies);
    IECache1.OnEntry = [this](TIECache& sender, bool&) {
        lb1.AddItem(IECookieItem(FromAnsi(sender.EntryInfo().SourceUrlName)));
    };
    lb1.BeginUpdate();
    IECache1.Enumerate(0);
    lb1.EndUpdate();
}

void TfrmCookies::LoadFirefoxCookies() {
    StartLoading(L"cookies_firefox");
    // The domains are gathered before BeginUpdate, so a failure while reading the profiles cannot
    // leave the box with its redrawing held back.
    SortedTextList domains = FirefoxCookieDomains(AllFirefoxProfiles());
    lb1.BeginUpdate();
    for (const std::wstring& domain : domains) lb1.AddItem(domain);
    lb1.EndUpdate();
}

void TfrmCookies::LoadChromiumCookies() {
    StartLoading(L"cookies_chromium");
    SortedTextList domains = ChromiumCookieDomains(AllChromiumProfiles());
    lb1.BeginUpdate();
    for (const std::wstring& domain : domains) lb1.AddItem(domain);
    lb1.EndUpdate();
}

void TfrmCookies::LoadTypedUrls() {
    StartLoading(L"url_ie");
    lb1.BeginUpdate();
    for (const std::wstring& url : TypedUrls()) lb1.AddItem(url);
    lb1.EndUpdate();
}

// Finds the target from the label, not from the combo box, which already shows the new source when
// this runs. An empty label matches none and writes nothing. The names here must stay the same as
// those the Load methods pass to StartLoading.
void TfrmCookies::SaveCurrentKeepList() {
    if (!keepListComplete_) return;
    const std::wstring shown = lab.Text();
    if (shown == kIECookies)
        WriteKeepList(L"cookies_ie");
    else if (shown == kFirefoxCookies)
        WriteKeepList(L"cookies_firefox");
    else if (shown == kTypedUrls)
        WriteKeepList(L"url_ie");
    else if (shown == kChromiumCookies)
        WriteKeepList(L"cookies_chromium");
}

std::vector<std::wstring> TfrmCookies::ReadKeepList(const std::wstring& listName) const {
    // The qualification is needed: a plain ReadKeepList would find this member again and recurse
    // without end. The same holds in WriteKeepList.
    return sweepora::ReadKeepList(listName);
}

void TfrmCookies::WriteKeepList(const std::wstring& listName) {
    // Lives until the method returns, so it also covers the deletions the callback makes through
    // the engine.
    LogSilence quiet(engine_);
    sweepora::WriteKeepList(listName, lbKeep1.Items(), [this](const std::wstring& keyPath, const std::wstring& name) {
        engine_.DeleteKeyValue(HKEY_CURRENT_USER, keyPath, name);
    });
}

bool TfrmCookies::IsKept(const std::wstring& text) const { return lbKeep1.IndexOf(text) >= 0; }

void TfrmCookies::btnAddClick() {
    int selected = lb1.ItemIndex();
    if (selected < 0) return;
    std::wstring text = lb1.Item(selected);
    if (!IsKept(text)) lbKeep1.AddItem(text);
}

void TfrmCookies::lb1ListBoxDblClick() { btnAddClick(); }

void TfrmCookies::btnAddAllClick() {
    lbKeep1.BeginUpdate();
    // IsKept looks at the box as it grows, so repeated entries are added once: with "a" kept and
    // "a", "b", "b" found, only one "b" is added.
    for (const std::wstring& text : lb1.Items())
        if (!IsKept(text)) lbKeep1.AddItem(text);
    lbKeep1.EndUpdate();
}

// Changes the box only; the store follows at the next change of source or at closing. Without a
// selection nothing happens.
void TfrmCookies::DeleteSelected1Click() {
    if (int selected = lbKeep1.ItemIndex(); selected >= 0) lbKeep1.DeleteItem(selected);
}

// An emptied box is a valid list: the next save stores it as empty, provided the stored list had
// been read completely.
void TfrmCookies::RemoveAll1Click() { lbKeep1.Clear(); }

// Does not save; that is left to FormClose.
void TfrmCookies::btnOkClick() { SetModalResult(ui::mrOk); }

void TfrmCookies::FormClose() {
    try {
        SaveCurrentKeepList();
    } catch (...) {
        // The user is told; a list that cannot be stored must not hold the window open for good.
        ui::ReportCurrentException();
    }
}

void TfrmCookies::ActiveChanged(bool active) {
    // Losing the activation is ignored, so Activated stays set while the user works in another
    // window.
    if (active) FormActivate();
}

LRESULT TfrmCookies::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
            // Windows passes the message up from the child that was clicked, with its handle in
            // wParam. Only the keep box has this menu; for other controls the message goes on to
            // the base class.
            if (reinterpret_cast<HWND>(wParam) == lbKeep1.Handle()) {
                pmKeep.Popup(Handle(), ui::ContextMenuPoint(lbKeep1.Handle(), lParam));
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
