#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <shlobj.h>

#include <cstring>
#include <functional>

#include "common/Sandbox.h"
#include "common/ScriptedDialogs.h"
#include "common/UiSeams.h"
#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "engine/IECache.h"
#include "keeper/CookiesForm.h"
#include "keeper/KeepListStore.h"
#include "support/Error.h"
#include "support/Handles.h"
#include "support/Registry.h"
#include "support/SpecialFolders.h"

using namespace sweepora;
using namespace sweepora::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

class CookiesFormTest : public SandboxTest {
protected:
    // The members are built before this body runs, so the override is not yet set while the form
    // is constructed; it is in force by the time a test shows the form and the Firefox profiles
    // are looked up.
    CookiesFormTest() { OverrideSpecialFolder(CSIDL_APPDATA, scratch / L"AppData"); }
    ~CookiesFormTest() override { ClearSpecialFolderOverrides(); }

    static void Store(const std::wstring& list, const std::vector<std::wstring>& items) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(KeepListKeyPath(list), true));
        for (const auto& item : items) registry.WriteString(item, L"");
    }
    static std::vector<std::wstring> Stored(const std::wstring& list) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(KeepListKeyPath(list))) return {};
        return registry.GetValueNames();
    }
    static void Typed(const std::vector<std::wstring>& urls) {
        for (size_t i = 0; i < urls.size(); ++i)
            WriteRegString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\TypedURLs",
                           L"url" + std::to_wstring(i + 1), urls[i]);
    }
    void FirefoxProfile(const std::wstring& name, const std::string& cookies) {
        const std::wstring folder = scratch / (L"AppData\\Mozilla\\Firefox\\Profiles\\" + name);
        MakeFolder(folder + L"\\Cache");
        for (const wchar_t* file : {L"history.dat", L"prefs.js", L"user.js"}) WriteFileBytes(folder + L"\\" + file, "");
        WriteFileBytes(folder + L"\\cookies.txt", cookies);
    }
    // Shows the window the way the modal showing does.
    void Open(int source) {
        form.StartSource = source;
        form.FormShow();
    }
    // Shows the window modally as its openers do, with work done in it while it shows; the showing ends
    // with the window's own FormClose.
    int ShowModally(int source, const std::function<void()>& work) {
        ModalRecorder recorder;
        recorder.onShow = [&](ui::ModalWindow&) {
            Open(source);
            work();
        };
        return ui::ShowModal(form);
    }
    // Lets everyone read a keep list key or its parent, and no one write it (or the other way round).
    static void Protect(const std::wstring& path, const wchar_t* sddl) { ASSERT_TRUE(SetKeyAccess(path, sddl)); }
    static constexpr wchar_t kReadOnly[] = L"D:P(A;;KR;;;WD)";
    static constexpr wchar_t kFullAccess[] = L"D:P(A;;KA;;;WD)";
    static constexpr wchar_t kNoAccess[] = L"D:P";

    // Sets the index and then calls the change handler directly, so the source switch has finished
    // when this returns.
    void Choose(int source) {
        form.cmbKeep.SetItemIndex(source);
        form.cmbKeepChange();
    }

    // Declared before the form, which is constructed with it, so the engine is built first and
    // destroyed last.
    TDustvane engine;
    TfrmCookies form{nullptr, engine};
};

TEST_F(CookiesFormTest, AnItemKeptInOtherCapitalsIsNotAddedAgain) {
    Typed({L"HTTP://Example.com/", L"http://other.org"});
    Store(L"url_ie", {L"http://EXAMPLE.com"});
    Open(2);
    EXPECT_EQ(form.lab.Text(), L"Internet Explorer URLs");
    ASSERT_THAT(form.lb1.Items(), ElementsAre(L"http://example.com", L"http://other.org"));

    form.btnAddClick();  // nothing selected: nothing happens
    form.lb1.SetItemIndex(0);
    form.btnAddClick();
    // The button and the double-click are tried on the same kept item, as neither way of adding
    // may produce a second copy.
    form.lb1ListBoxDblClick();
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"http://EXAMPLE.com"));
    EXPECT_TRUE(form.IsKept(L"HTTP://example.COM"));
    form.lb1.SetItemIndex(1);
    form.lb1ListBoxDblClick();
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"http://EXAMPLE.com", L"http://other.org"));
}

// The host .a.com is in both profiles and is listed once. .B.com is already kept as .b.com, so
// adding everything brings in just .a.com and .c.com, placed in order among the stored .b.com and
// .z.org.
TEST_F(CookiesFormTest, AddingAllAddsOnlyWhatIsNotKeptAndTheKeepBoxStaysSorted) {
    FirefoxProfile(L"a.default", "# cookies\n.c.com\tTRUE\t/\tFALSE\t0\tn\tv\n.a.com\tTRUE\t/\tFALSE\t0\tn\tv\n");
    FirefoxProfile(L"b.work", ".B.com\tTRUE\t/\tFALSE\t0\tn\tv\n.a.com\tTRUE\t/\tFALSE\t0\tm\tw\n");
    Store(L"cookies_firefox", {L".b.com", L".z.org"});
    Open(1);
    EXPECT_EQ(form.lab.Text(), L"Firefox Cookies");
    ASSERT_THAT(form.lb1.Items(), ElementsAre(L".a.com", L".B.com", L".c.com"));
    form.btnAddAllClick();
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L".a.com", L".b.com", L".c.com", L".z.org"));
}

// Changing the source writes nothing: the changes to every source shown are written when the window
// closes, each source's list as it was left, and a source shown again shows its list as it was left.
TEST_F(CookiesFormTest, TheChangesToEverySourceAreWrittenAtOkAndNotBefore) {
    Typed({L"http://typed.net/"});
    Store(L"cookies_firefox", {L".kept.com", L".gone.com"});
    EXPECT_EQ(ShowModally(2,
                          [&] {
                              form.lb1.SetItemIndex(0);
                              form.btnAddClick();
                              Choose(1);
                              EXPECT_THAT(Stored(L"url_ie"), IsEmpty());
                              EXPECT_EQ(form.lab.Text(), L"Firefox Cookies");
                              EXPECT_THAT(form.lb1.Items(), IsEmpty());  // no Firefox here
                              form.lbKeep1.SetItemIndex(form.lbKeep1.IndexOf(L".gone.com"));
                              form.btnRemove.Click();
                              Choose(2);
                              EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"http://typed.net"));
                              Choose(1);
                              EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L".kept.com"));
                              EXPECT_THAT(Stored(L"cookies_firefox"), UnorderedElementsAre(L".kept.com", L".gone.com"));
                              form.btnOk.Click();
                          }),
              ui::mrOk);
    EXPECT_THAT(Stored(L"url_ie"), ElementsAre(L"http://typed.net"));
    EXPECT_THAT(Stored(L"cookies_firefox"), ElementsAre(L".kept.com"));
}

// Cancel, and Escape, leave every stored list as it was, whatever was changed in how many sources; the
// next showing starts from the stored lists again.
TEST_F(CookiesFormTest, CancelAndEscapeLeaveEveryListAsItWas) {
    Typed({L"http://typed.net/"});
    Store(L"url_ie", {L"http://kept.net"});
    Store(L"cookies_firefox", {L".kept.com"});
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"Cancel", [&] { form.btnCancel.Click(); }},
        {"Escape", [&] { SendMessageW(form.Handle(), WM_COMMAND, IDCANCEL, 0); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ShowModally(2,
                              [&] {
                                  EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"http://kept.net"));
                                  form.btnAddAllClick();
                                  Choose(1);
                                  form.RemoveAll1Click();
                                  form.txtTyped.SetText(L".typed.org");
                                  form.btnKeepTyped.Click();
                                  Choose(2);
                                  form.RemoveAll1Click();
                                  end();
                              }),
                  ui::mrCancel);
        EXPECT_THAT(Stored(L"url_ie"), ElementsAre(L"http://kept.net"));
        EXPECT_THAT(Stored(L"cookies_firefox"), ElementsAre(L".kept.com"));
    }
}

// The window is shown twice over the same key. The second showing starts from what the first one
// stored, so it also proves that a saved removal is what gets loaded next time.
TEST_F(CookiesFormTest, RemoveAllThenOkLeavesTheKeyWithoutValuesAndTheEngineLogUntouched) {
    LogRecorder log(engine);
    Store(L"url_ie", {L"http://a.com", L"http://b.com", L"http://c.com"});
    EXPECT_EQ(ShowModally(2,
                          [&] {
                              form.DeleteSelected1Click();  // nothing selected
                              EXPECT_EQ(form.lbKeep1.Count(), 3);
                              form.lbKeep1.SetItemIndex(1);
                              form.DeleteSelected1.Click();
                              EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"http://a.com", L"http://c.com"));
                              form.btnOkClick();
                          }),
              ui::mrOk);
    EXPECT_THAT(Stored(L"url_ie"), UnorderedElementsAre(L"http://a.com", L"http://c.com"));

    ShowModally(2, [&] {
        form.Removeall1.Click();
        form.btnOkClick();
    });
    // Emptying a list removes its values but not the key, which an empty result from Stored could
    // not show by itself.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Sweepora\\KeepList\\url_ie"));
    EXPECT_THAT(Stored(L"url_ie"), IsEmpty());
    // The deletions reach only the progress event; the log switch is back on afterwards.
    EXPECT_THAT(log.written, IsEmpty());
    // One deletion from the first showing and two from the second; the items that stayed in the
    // list are not deleted and written again.
    EXPECT_EQ(log.progress.size(), 3u);
    EXPECT_EQ(log.progress.front().text, L"[Registry] Deleted: http://b.com");
    EXPECT_TRUE(engine.LogEnabled);
}

// The stored list does not depend on the source having anything to offer. In the box the names
// with a leading dot sort before Two.org, and closing without a change must neither drop nor
// respell an item.
TEST_F(CookiesFormTest, WithoutFirefoxTheStoredListIsShownAndStoredUnchanged) {
    Store(L"cookies_firefox", {L".one.com", L"Two.org", L".three.net"});
    EXPECT_EQ(ShowModally(1,
                          [&] {
                              EXPECT_THAT(form.lb1.Items(), IsEmpty());
                              EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L".one.com", L".three.net", L"Two.org"));
                              SendMessageW(form.Handle(), WM_CLOSE, 0, 0);  // the close box saves too
                          }),
              ui::mrCancel);
    EXPECT_THAT(Stored(L"cookies_firefox"), UnorderedElementsAre(L".one.com", L"Two.org", L".three.net"));
}

// A list that cannot be stored is reported once, and the window closes all the same.
TEST_F(CookiesFormTest, AListThatCannotBeStoredIsReportedOnceAndTheWindowStillCloses) {
    // Set up before the window is shown, so that the error raised while it closes is recorded
    // here.
    ScriptedDialogs dialogs;
    Store(L"url_ie", {L"http://a.com"});
    EXPECT_EQ(ShowModally(2,
                          [&] {
                              form.Removeall1.Click();
                              // Access is taken away after the list has loaded, so reading
                              // succeeds and just the store at closing fails.
                              Protect(KeepListKeyPath(L"url_ie"), kReadOnly);
                              form.btnOkClick();
                          }),
              ui::mrOk);
    Protect(KeepListKeyPath(L"url_ie"), kFullAccess);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].text.find(L"KeepList\\url_ie"), std::wstring::npos);
    EXPECT_THAT(Stored(L"url_ie"), ElementsAre(L"http://a.com"));
}

// A keep list that could not be read shows empty; closing must not store that emptiness over it.
TEST_F(CookiesFormTest, AKeepListThatCouldNotBeReadIsNotWrittenBackAtClose) {
    Store(L"url_ie", {L"http://a.com", L"http://b.com"});
    Store(L"cookies_ie", {L"kept.org"});
    Protect(KeepListKeyPath(L"url_ie"), kNoAccess);
    ShowModally(2, [&] {
        EXPECT_THAT(form.lbKeep1.Items(), IsEmpty());
        // Source 0 has a list that was read whole, so the save at OK applies to it as usual; the
        // last check shows that its item survives.
        Choose(0);  // leaving the source does not store it either
        form.btnOkClick();
    });
    // Access must be back before Stored is called, because an unreadable key would look like an
    // emptied one.
    Protect(KeepListKeyPath(L"url_ie"), kFullAccess);
    EXPECT_THAT(Stored(L"url_ie"), UnorderedElementsAre(L"http://a.com", L"http://b.com"));
    EXPECT_THAT(Stored(L"cookies_ie"), ElementsAre(L"kept.org"));
}

// A cache of the test's own behind the enumerator (Wine's WinINet cannot list one).
class CookieCache {
public:
    // The callbacks hold a pointer to this object, so it has to stay in scope while the form lists
    // cookies; the destructor takes them out again.
    explicit CookieCache(std::vector<std::string> urls) : urls_(std::move(urls)) {
        SetUrlCacheApi(UrlCacheApi{
            [] { return true; },
            [this](LPCSTR pattern, DWORD, DWORD filter, GROUPID group, LPINTERNET_CACHE_ENTRY_INFOA info,
                   LPDWORD size) -> HANDLE {
                // Keeps the pattern, filter and group of the latest search as one text, so a test
                // can compare the whole request at once.
                asked = std::string(pattern ? pattern : "(none)") + " " + std::to_string(filter) + " " +
                        std::to_string(group);
                // Each search starts again at the first entry. A caller whose buffer was too small
                // for that entry can therefore repeat the search and miss nothing.
                next_ = 0;
                return Answer(info, size) ? kHandle : nullptr;
            },
            [this](HANDLE, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) { return Answer(info, size); },
            [](HANDLE) { return TRUE; },
        });
    }
    ~CookieCache() { ResetUrlCacheApi(); }
    std::string asked;

private:
    // Any value that is not null would do, since the callbacks never look at the handle they are
    // given.
    static inline const HANDLE kHandle = reinterpret_cast<HANDLE>(0x7357);
    BOOL Answer(LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) {
        // This error is how WinINet reports the end of an enumeration. With no URLs at all, the
        // opening search already fails with it.
        if (next_ == urls_.size()) {
            SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        }
        // An entry is the structure followed directly by its URL and a terminating zero, so a URL
        // of 24 characters needs the structure's size plus 25 bytes.
        DWORD needed = static_cast<DWORD>(sizeof(*info) + urls_[next_].size() + 1);
        // Reports the size needed without moving on, so the retry with a larger buffer gets the
        // same entry.
        if (!info || *size < needed) {
            *size = needed;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memset(info, 0, needed);
        info->dwStructSize = sizeof(*info);
        // The URL lives in the caller's own buffer, right behind the structure, and is valid as
        // long as that buffer is.
        info->lpszSourceUrlName = reinterpret_cast<char*>(info + 1);
        std::memcpy(info->lpszSourceUrlName, urls_[next_].c_str(), urls_[next_].size() + 1);
        ++next_;
        return TRUE;
    }
    std::vector<std::string> urls_;
    size_t next_ = 0;
};

// Two users have a cookie for example.com. With the user part cut off, the source box shows that
// host twice, but adding everything keeps it once.
TEST_F(CookiesFormTest, InternetExplorerCookiesAreListedAsHostAndPathWithoutTheUser) {
    CookieCache cache({"Cookie:jane@www.example.com/shop/", "Cookie:jane@example.com/", "Cookie:bob@example.com/"});
    Store(L"cookies_ie", {L"kept.org"});
    Open(0);
    // Cookie entries of group 0.
    EXPECT_EQ(cache.asked, "Cookie: " + std::to_string(NORMAL_CACHE_ENTRY | COOKIE_CACHE_ENTRY) + " 0");
    EXPECT_EQ(form.lab.Text(), L"IE Cookies");
    EXPECT_THAT(form.lb1.Items(), ElementsAre(L"example.com", L"example.com", L"www.example.com/shop"));
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"kept.org"));
    form.btnAddAllClick();
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"example.com", L"kept.org", L"www.example.com/shop"));
}

// The real modal showing: the window is shown with the start source loaded; what the user keeps is saved
// when the close box closes it.
TEST_F(CookiesFormTest, ShownModallyItLoadsTheStartSourceAndSavesAtClose) {
    Typed({L"http://typed.net"});
    Store(L"url_ie", {L"http://kept.net"});
    form.StartSource = 2;
    static TfrmCookies* shown;
    shown = &form;
    SetTimer(form.Handle(), 1, 10, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        KillTimer(hwnd, id);
        shown->lb1.SetItemIndex(0);
        shown->btnAdd.Click();
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(ui::ShowModal(form), ui::mrCancel);
    EXPECT_EQ(form.lab.Text(), L"Internet Explorer URLs");
    EXPECT_THAT(Stored(L"url_ie"), UnorderedElementsAre(L"http://kept.net", L"http://typed.net"));
    EXPECT_FALSE(form.Visible());
}

// A typed item is checked for the source shown: what the cleaners cannot match is refused with a reason,
// an item kept already is not added twice, and the box is emptied for the next one.
TEST_F(CookiesFormTest, ATypedItemIsKeptOnceItIsAHostOrAnAddressOfTheSource) {
    ScriptedDialogs dialogs;
    Store(L"cookies_chromium", {L".kept.com"});
    Open(3);
    struct Case {
        const wchar_t* typed;
        bool refused;
    } cases[] = {{L"*.example.com", true}, {L"example", false}, {L" .Example.COM ", false},
                 {L".example.com", false}, {L"http://example.com", true}, {L"", true}};
    for (const auto& c : cases) {
        dialogs.Clear();
        form.txtTyped.SetText(c.typed);
        form.btnKeepTyped.Click();
        ASSERT_EQ(dialogs.Shown().size(), c.refused ? 1u : 0u) << ToUtf8(c.typed);
        if (c.refused) {
            EXPECT_EQ(dialogs.Shown()[0].icon, ui::MessageIcon::Warning);
            EXPECT_EQ(form.txtTyped.Text(), c.typed);  // left to be mended
        } else {
            EXPECT_EQ(form.txtTyped.Text(), L"");
        }
    }
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L".example.com", L".kept.com", L"example"));
    EXPECT_EQ(form.lbKeep1.Item(form.lbKeep1.ItemIndex()), L".example.com");

    // The typed addresses take whole addresses only.
    Choose(2);
    form.txtTyped.SetText(L"www.example.com");
    form.btnKeepTyped.Click();
    EXPECT_THAT(form.lbKeep1.Items(), IsEmpty());
    form.txtTyped.SetText(L"HTTP://www.Example.com/");
    form.btnKeepTyped.Click();
    EXPECT_THAT(form.lbKeep1.Items(), ElementsAre(L"http://www.example.com"));
}

// The filter narrows the items found, and Add all adds only those shown; the keep list is never filtered,
// so that all of it is written back.
TEST_F(CookiesFormTest, TheFilterNarrowsTheItemsFoundAndNotTheKeepList) {
    Typed({L"http://shop.example.com/", L"http://news.other.org", L"http://EXAMPLE.net"});
    Store(L"url_ie", {L"http://kept.org"});
    EXPECT_EQ(ShowModally(2,
                          [&] {
                              form.txtFilter.SetText(L"Example");
                              EXPECT_THAT(form.lb1.Items(),
                                          ElementsAre(L"http://example.net", L"http://shop.example.com"));
                              form.btnAddAllClick();
                              form.txtFilter.SetText(L"nothing like it");
                              EXPECT_THAT(form.lb1.Items(), IsEmpty());
                              form.txtFilter.SetText(L"");
                              EXPECT_EQ(form.lb1.Count(), 3);
                              form.txtFilter.SetText(L"kept");  // not in the items found
                              EXPECT_THAT(form.lbKeep1.Items(),
                                          ElementsAre(L"http://example.net", L"http://kept.org",
                                                      L"http://shop.example.com"));
                              form.btnOkClick();
                          }),
              ui::mrOk);
    EXPECT_THAT(Stored(L"url_ie"),
                UnorderedElementsAre(L"http://example.net", L"http://kept.org", L"http://shop.example.com"));
}

// An empty keep list says what it is for; the note goes once something is kept and comes back when the
// list is empty again (by the Remove button too).
TEST_F(CookiesFormTest, AnEmptyKeepListSaysWhatItIsFor) {
    auto noteShown = [&] { return (GetWindowLongPtrW(form.labEmpty.Handle(), GWL_STYLE) & WS_VISIBLE) != 0; };
    Typed({L"http://typed.net/"});
    Open(2);
    EXPECT_TRUE(noteShown());
    EXPECT_NE(form.labEmpty.Text().find(L"address"), std::wstring::npos);
    form.lb1.SetItemIndex(0);
    form.btnAdd.Click();
    EXPECT_FALSE(noteShown());
    form.btnRemove.Click();  // nothing selected in the keep list
    EXPECT_EQ(form.lbKeep1.Count(), 1);
    form.lbKeep1.SetItemIndex(0);
    form.btnRemove.Click();
    EXPECT_EQ(form.lbKeep1.Count(), 0);
    EXPECT_TRUE(noteShown());
    Store(L"cookies_ie", {L"kept.org"});
    Choose(0);
    EXPECT_FALSE(noteShown());
    Choose(1);
    EXPECT_TRUE(noteShown());
    EXPECT_NE(form.labEmpty.Text().find(L"cookie"), std::wstring::npos);
}

}  // namespace
