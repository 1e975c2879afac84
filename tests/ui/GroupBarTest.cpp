// The group bar as a screen reader and a keyboard user meet it: its own accessible object, and access keys
// that stay distinct whatever items are added.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <set>

#include "common/Keyboard.h"
#include "ui/GroupBar.h"
#include "ui/Label.h"
#include "ui/SystemColors.h"

using namespace sweepora;

namespace {

// A popup window whose one child is the group bar under test, filling its 200 by 400 area. The bar
// is created in the constructor's body because it needs the handle CreateFromSpec has made. As a
// member of the derived class it is destroyed before the window base it sits in.
class BarHost : public ui::Window {
public:
    BarHost() {
        ui::WindowSpec layout;
        layout.className = L"SweeporaTestGroupBarHost";
        layout.style = WS_POPUP;
        layout.x = layout.y = 0;
        layout.width = 200;
        layout.height = 400;
        CreateFromSpec(layout);
        bar.Create(Handle(), 0, 0, 200, 400, L"Commands");
    }
    ui::GroupBar bar;
};

// Ids count from 1 across the groups, so the first item of the second group is 2 when the first
// group holds one. CHILDID_SELF, which is 0, means the bar itself.
VARIANT Child(LONG id) {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// Takes the getter as a pointer to member, so one helper serves name, description and shortcut. A
// failed call and a null string both give an empty result. The caller owns the BSTR, so it is
// freed once copied.
std::wstring Read(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object, LONG id) {
    BSTR text = nullptr;
    if (FAILED((object->*get)(Child(id), &text)) || !text) return {};
    std::wstring result(text, SysStringLen(text));
    SysFreeString(text);
    return result;
}

}  // namespace

TEST(GroupBar, AccessKeysAreDistinctLettersOfTheCaptionsAndStayWhenItemsAreAdded) {
    BarHost host;
    int first = host.bar.AddGroup(L"One");
    // Captions that share their initials, and one whose letters are all taken.
    for (const wchar_t* caption : {L"Start", L"Startup Manager", L"Start Erasing", L"More", L"Mo", L"&Options"})
        host.bar.AddItem(first, caption, [] {});
    // A copy and not a reference, as it has to keep the keys from before the next item is added.
    const auto keysBefore = host.bar.Groups()[0].items;
    host.bar.AddItem(host.bar.AddGroup(L"Two"), L"Stop", [] {});
    std::set<wchar_t> keys;
    for (const auto& group : host.bar.Groups())
        for (const auto& item : group.items) {
            // A key of 0 means the item has none, as with "Mo" here.
            if (!item.accessKey) continue;
            // Keys are capitals while captions keep their case: the O of "More" is found only as a
            // small o, so both forms are looked for.
            EXPECT_NE(item.caption.find(item.accessKey) == std::wstring::npos &&
                          item.caption.find(static_cast<wchar_t>(towlower(item.accessKey))) == std::wstring::npos,
                      true)
                << "key not in " << std::string(item.caption.begin(), item.caption.end());
            // One set spans both groups, so a key shared between groups fails as well.
            EXPECT_TRUE(keys.insert(item.accessKey).second) << "key used twice";
        }
    for (size_t k = 0; k < keysBefore.size(); ++k)
        EXPECT_EQ(host.bar.Groups()[0].items[k].accessKey, keysBefore[k].accessKey);
    EXPECT_EQ(host.bar.Groups()[0].items[0].accessKey, L'S');
    EXPECT_EQ(host.bar.Groups()[0].items[1].accessKey, L'M');   // the next free initial
    EXPECT_EQ(host.bar.Groups()[0].items[2].accessKey, L'E');
    EXPECT_EQ(host.bar.Groups()[0].items[3].accessKey, L'O');   // no initial free: its next letter
    // M went to "Startup Manager" and O to "More".
    EXPECT_EQ(host.bar.Groups()[0].items[4].accessKey, 0);      // no letter free at all
    // O is held by "More", so the search goes on to P.
    EXPECT_EQ(host.bar.Groups()[0].items[5].accessKey, L'P');   // the & marks nothing
}

TEST(GroupBar, AScreenReaderReadsAndPressesTheItems) {
    BarHost host;
    // Neither callback sets -1, so a press that runs nothing shows.
    int clicked = -1;
    int actions = host.bar.AddGroup(L"Actions");
    host.bar.AddItem(actions, L"Start Erasing", [&] { clicked = 0; });
    int tools = host.bar.AddGroup(L"Tools");
    host.bar.AddItem(tools, L"Junk Remover", [&] { clicked = 1; });
    host.Show();
    SetFocus(host.bar.Handle());

    IAccessible* bar = nullptr;
    // An ASSERT, because everything below calls through this pointer. The reference it gives is
    // released at the end.
    ASSERT_HRESULT_SUCCEEDED(AccessibleObjectFromWindow(host.bar.Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                                        IID_IAccessible, reinterpret_cast<void**>(&bar)));
    LONG count = 0;
    EXPECT_HRESULT_SUCCEEDED(bar->get_accChildCount(&count));
    // Only items count as children: with the two groups it would be 4.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Read(&IAccessible::get_accName, bar, CHILDID_SELF), L"Commands");
    EXPECT_EQ(Read(&IAccessible::get_accName, bar, 2), L"Junk Remover");
    EXPECT_EQ(Read(&IAccessible::get_accDescription, bar, 2), L"Tools");
    EXPECT_EQ(Read(&IAccessible::get_accKeyboardShortcut, bar, 2), L"Alt+J");
    VARIANT role{}, focus{};
    EXPECT_HRESULT_SUCCEEDED(bar->get_accRole(Child(1), &role));
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_HRESULT_SUCCEEDED(bar->get_accFocus(&focus));
    EXPECT_EQ(focus.lVal, 1);
    EXPECT_EQ(bar->get_accName(Child(3), nullptr), E_INVALIDARG);
    EXPECT_HRESULT_SUCCEEDED(bar->accDoDefaultAction(Child(2)));
    // Read straight after the call with no messages pumped, so the callback has to run within
    // accDoDefaultAction.
    EXPECT_EQ(clicked, 1);
    // The keyboard moves the focus the reader sees.
    test::Press(VK_DOWN);
    // Item 2 is in the other group, so the arrow key crosses from group to group.
    EXPECT_HRESULT_SUCCEEDED(bar->get_accFocus(&focus));
    EXPECT_EQ(focus.lVal, 2);

    // The reference still held keeps the accessible object alive after its window is gone, so it
    // has to answer without the bar.
    host.Destroy();
    LONG after = 0;
    EXPECT_EQ(bar->get_accChildCount(&after), RPC_E_DISCONNECTED) << "a reader holding on is told the bar is gone";
    bar->Release();
}

TEST(GroupBar, UnderHighContrastTheBarAndColouredLabelsTakeTheSystemColours) {
    BarHost host;
    host.bar.AddItem(host.bar.AddGroup(L"Actions"), L"Start Erasing", [] {});
    ui::Label link;
    link.Create(host.Handle(), L"Open log", 0, 380);
    // A pointer to a palette member and not a fixed colour, so the same label can give another
    // colour once the palette changes.
    link.SetFontColor(&ui::Palette::warning);
    host.Show();
    auto pixels = [&] {
        // UpdateWindow paints the invalidated bar before it returns, so GetPixel reads the colours
        // of the override set just before.
        InvalidateRect(host.bar.Handle(), nullptr, TRUE);
        UpdateWindow(host.bar.Handle());
        HDC dc = GetDC(host.bar.Handle());
        RECT client{};
        GetClientRect(host.bar.Handle(), &client);
        // The bar's own background, below its last item, and the label's text colour.
        COLORREF bar = GetPixel(dc, 2, client.bottom - 2);
        ReleaseDC(host.bar.Handle(), dc);
        HDC memory = CreateCompatibleDC(nullptr);
        link.PrepareColors(memory);
        COLORREF text = GetTextColor(memory);
        DeleteDC(memory);
        return std::pair(bar, text);
    };
    const auto previous = ui::SetHighContrastOverride(false);
    const auto styled = pixels();
    // Compared while the override is still off, since CurrentPalette follows the mode.
    EXPECT_EQ(styled.second, ui::CurrentPalette().warning);
    ui::SetHighContrastOverride(true);
    const auto contrast = pixels();
    // Put back before the last checks, which need only the colours already taken.
    ui::SetHighContrastOverride(previous);
    EXPECT_EQ(contrast.first, GetSysColor(COLOR_WINDOW));
    EXPECT_NE(styled.first, contrast.first) << "the bar's own colour is not the system's";
    EXPECT_EQ(contrast.second, GetSysColor(COLOR_WINDOWTEXT));
}
