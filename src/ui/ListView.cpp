/*
 * Wraps the common controls' report list and image list in typed calls. The ListView methods
 * mostly send one message to the control, which holds the items, their data and their check
 * states; the class itself keeps just what the control cannot tell, such as the widths at creation
 * and the DPI they were scaled for. What happens in the list comes back through OnNotify, which
 * calls the owner's handlers and has captions that are paths drawn shortened. Create must run
 * first, as the other calls need the window and the columns.
 */
#include "ui/ListView.h"

#include <algorithm>

#include "ui/Dpi.h"

#include "support/Error.h"

namespace sweepora::ui {

// The mask plane is what lets AddMasked and IconOf have transparent parts. The list starts with
// room for 4 pictures and grows by 4.
ImageList::ImageList(int width, int height)
    : list_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4)) {
    if (!list_) throw AppError(L"Cannot create an image list");
}

int ImageList::AddIcon(HICON icon) { return ImageList_AddIcon(list_.get(), icon); }

int ImageList::AddMasked(HBITMAP bitmap, COLORREF maskColor) {
    return ImageList_AddMasked(list_.get(), bitmap, maskColor);
}

HICON ImageList::IconOf(int index) const { return ImageList_GetIcon(list_.get(), index, ILD_TRANSPARENT); }

int ImageList::Count() const { return ImageList_GetImageCount(list_.get()); }

int ImageList::Width() const {
    int width = 0, height = 0;
    ImageList_GetIconSize(list_.get(), &width, &height);
    return width;
}

void ImageList::RemoveFrom(int index) {
    // Goes from the end, since removing a picture moves the later ones down. With 5 pictures and
    // index 2 it removes 4, 3 and 2. The test against 0 matters for a negative index, because
    // ImageList_Remove takes -1 as all pictures.
    for (int last = Count() - 1; last >= index && last >= 0; --last) ImageList_Remove(list_.get(), last);
}

void ListView::Create(HWND parent, int x, int y, int width, int height, const std::vector<ListColumn>& columns,
                      DWORD options) {
    // The image lists belong to their ImageList objects, which may be replaced while the list lives.
    DWORD style = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                  ((options & MultiSelect) ? 0 : LVS_SINGLESEL);
    CreateControl(parent, WC_LISTVIEWW, L"", style, WS_EX_CLIENTEDGE, x, y, width, height);
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | ((options & CheckBoxes) ? LVS_EX_CHECKBOXES : 0) |
                     ((options & GridLines) ? LVS_EX_GRIDLINES : 0);
    // The first value is a mask of the styles to change, so extended styles not named here keep
    // their setting.
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    for (size_t i = 0; i < columns.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        column.fmt = columns[i].alignRight ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.pszText = const_cast<wchar_t*>(columns[i].caption.c_str());
        column.cx = Scale(columns[i].width, Dpi());
        column.iSubItem = static_cast<int>(i);
        SendMessageW(Handle(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    // Remembers the DPI the widths were just scaled for; DpiChanged scales from it.
    columnsDpi_ = Dpi();
    createdWidths_.clear();
    // Kept unscaled, as ShareWidth needs the proportions and not the pixels.
    for (const ListColumn& column : columns) createdWidths_.push_back(column.width);
}

void ListView::ShareWidth() const {
    // Set before the early return below, so a list too narrow to share now is laid out again at
    // the next change of DPI.
    shared_ = true;
    RECT client{};
    GetClientRect(Handle(), &client);
    int total = 0;
    for (int width : createdWidths_) total += width;
    // The vertical scroll bar that more items bring takes its width from the client; kept free while there is
    // none yet, so that filling the list never adds a horizontal one.
    int room = static_cast<int>(client.right);
    if (!(GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VSCROLL)) room -= GetSystemMetrics(SM_CXVSCROLL);
    if (total <= 0 || room <= 0) return;
    // The last column takes what rounding leaves, so that no horizontal scroll bar shows.
    int left = room;
    for (size_t i = 0; i < createdWidths_.size(); ++i) {
        // Three equal columns in a room of 500 get 167, 167 and the remaining 166.
        int width = i + 1 == createdWidths_.size() ? left : MulDiv(room, createdWidths_[i], total);
        // Rounding up can use more than the room: four equal columns in 2 pixels take 1 each for
        // the first three and leave -1 for the last.
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, i, std::max(width, 0));
        left -= width;
    }
}

void ListView::ShowCaptionsAsPaths() {
    captionsArePaths_ = true;
    // Only the two tip styles are in the mask, so those set by Create stay. The info tip style
    // makes the list send LVN_GETINFOTIPW, which OnNotify answers with the path.
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP | LVS_EX_LABELTIP, LVS_EX_INFOTIP | LVS_EX_LABELTIP);
}

// Runs after the list has painted the item. A caption that fits is left as the list drew it; one
// that does not is covered by a filled rectangle and drawn again with the ellipsis inside the
// path.
void ListView::DrawShortenedCaption(const NMLVCUSTOMDRAW& draw) const {
    const int item = static_cast<int>(draw.nmcd.dwItemSpec);
    RECT label{};
    // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites the whole
    // rectangle with the answer.
    label.left = LVIR_LABEL;
    if (!SendMessageW(Handle(), LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&label))) return;
    const std::wstring path = ItemText(item);
    HDC dc = draw.nmcd.hdc;
    const int padding = Scale(2, Dpi());
    RECT text = label;
    InflateRect(&text, -padding, 0);
    // The text is measured and drawn in the list's own font; the device context belongs to the
    // list, so its former font is put back at the end.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SIZE whole{};
    GetTextExtentPoint32W(dc, path.c_str(), static_cast<int>(path.size()), &whole);
    if (whole.cx > text.right - text.left) {
        // Painted as the list paints the row: selected in the highlight colours while it has the focus.
        const bool selected = IsSelected(item), focused = GetFocus() == Handle();
        const int back = selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
        const int fore = selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        FillRect(dc, &label, GetSysColorBrush(back));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(fore));
        DrawTextW(dc, path.c_str(), static_cast<int>(path.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    }
    SelectObject(dc, oldFont);
}

void ListView::DpiChanged() {
    const UINT dpi = Dpi();
    // columnsDpi_ is 0 until Create has made the columns. An unchanged DPI must not scale them a
    // second time.
    if (columnsDpi_ == 0 || dpi == columnsDpi_) return;
    if (shared_) {
        // Columns that share the width share it again at its new size; scaled, they would reach past it.
        columnsDpi_ = dpi;
        ShareWidth();
        return;
    }
    auto header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < columns; ++i) {
        // Starts from the present width and not the created one, which keeps what the user
        // dragged. A column 150 wide at 96 DPI becomes 225 at 144.
        const int width = static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, i, 0));
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, i,
                     MulDiv(width, static_cast<int>(dpi), static_cast<int>(columnsDpi_)));
    }
    columnsDpi_ = dpi;
}

void ListView::SetSmallImages(const ImageList& images) const {
    // The control keeps the bare handle, so the ImageList must live as long as the list draws from
    // it.
    SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.Handle()));
}

int ListView::AddItem(const std::wstring& caption, int imageIndex, void* data) const {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    // The present count is the index just past the last item, which makes the insertion an append.
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    item.iImage = imageIndex;
    item.lParam = reinterpret_cast<LPARAM>(data);
    return static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::DeleteItem(int item) const { SendMessageW(Handle(), LVM_DELETEITEM, item, 0); }
void ListView::Clear() const { SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0); }
int ListView::Count() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

std::wstring ListView::ItemText(int item, int column) const {
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW request{};
        request.iSubItem = column;
        request.pszText = text.data();
        request.cchTextMax = static_cast<int>(text.size());
        auto got = static_cast<size_t>(
            SendMessageW(Handle(), LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request)));
        // A result that fills the buffer may be a cut one. With 256 characters of room, 254 are
        // returned as they are, while 255 double the buffer to 512 and ask again.
        if (got + 1 < text.size()) {
            text.resize(got);
            return text;
        }
        text.resize(text.size() * 2);  // may have been cut: ask again with more room
    }
}

void ListView::SetItemText(int item, int column, const std::wstring& text) const {
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(Handle(), LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
    // A screen reader hears of a changed row (a status during a run) as of any list item that changed.
    if (column > 0) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_CLIENT, item + 1);
}

int ListView::ImageIndex(int item) const {
    LVITEMW request{};
    request.mask = LVIF_IMAGE;
    request.iItem = item;
    if (!SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request))) return -1;
    return request.iImage;
}

void ListView::SetImageIndex(int item, int imageIndex) const {
    LVITEMW request{};
    request.mask = LVIF_IMAGE;
    request.iItem = item;
    request.iImage = imageIndex;
    SendMessageW(Handle(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&request));
}

void* ListView::Data(int item) const {
    LVITEMW request{};
    request.mask = LVIF_PARAM;
    request.iItem = item;
    if (!SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request))) return nullptr;
    return reinterpret_cast<void*>(request.lParam);
}

void ListView::MakeVisible(int item) const { SendMessageW(Handle(), LVM_ENSUREVISIBLE, item, FALSE); }

int ListView::Selected() const {
    // Starting at -1 makes the search include the first item; the message itself answers -1 when
    // nothing is selected.
    return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

bool ListView::IsSelected(int item) const {
    return SendMessageW(Handle(), LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED;
}

void ListView::Select(int item, bool selected) const {
    LVITEMW request{};
    // The focus goes with the selection, so keyboard movement continues from the item selected
    // here. Other items are not deselected by this call itself.
    request.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    request.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(Handle(), LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&request));
}

bool ListView::Checked(int item) const {
    auto state = SendMessageW(Handle(), LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK);
    // The check box is a state image whose index sits in bits 12 to 15: 1 is unchecked, 2 is
    // checked. A state of 0x2000 gives 2, and a list without check boxes gives 0, which reads as
    // unchecked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void ListView::SetChecked(int item, bool checked) const {
    LVITEMW request{};
    request.stateMask = LVIS_STATEIMAGEMASK;
    // Uses the same indexes as Checked. The change comes back as LVN_ITEMCHANGED, so OnCheckChange
    // runs for it too.
    request.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(Handle(), LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&request));
}

// The control compares the data pointers given to AddItem, not the texts or indexes, so compare
// must cope with null when items were added without data.
void ListView::Sort(const std::function<int(void*, void*)>& compare) const {
    auto callback = [](LPARAM a, LPARAM b, LPARAM context) -> int {
        auto& function = *reinterpret_cast<const std::function<int(void*, void*)>*>(context);
        return function(reinterpret_cast<void*>(a), reinterpret_cast<void*>(b));
    };
    // The address of compare travels as the context value. It stays valid because SendMessageW
    // returns after the sorting is done.
    SendMessageW(Handle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&compare),
                 reinterpret_cast<LPARAM>(static_cast<PFNLVCOMPARE>(callback)));
}

int ListView::SortMarker(int column) const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!header || !SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item))) return 0;
    return (item.fmt & HDF_SORTUP) ? 1 : (item.fmt & HDF_SORTDOWN) ? -1 : 0;
}

void ListView::SetSortMarker(int column, int marker) const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    // The format is read first and written back with just the arrow bits changed, so the column
    // keeps its alignment.
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    if (!header || !SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item))) return;
    // Both arrows are cleared before one is set, so turning 1 into -1 does not leave two; a marker
    // of 0 ends here with none.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (marker > 0) item.fmt |= HDF_SORTUP;
    if (marker < 0) item.fmt |= HDF_SORTDOWN;
    SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
}

void ListView::BeginUpdate() const { SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

// Changes made while redrawing was off were not painted, so the whole list is invalidated. Pairs
// are not counted: the first EndUpdate turns drawing on again, even inside an outer BeginUpdate.
void ListView::EndUpdate() const {
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

// A value is the answer to the notification; nullopt says that it was not handled here.
std::optional<LRESULT> ListView::OnNotify(NMHDR* header) {
    switch (header->code) {
        case NM_CUSTOMDRAW: {
            if (!captionsArePaths_) return std::nullopt;
            auto draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
            // Each drawing stage has to ask for the next: the start of painting asks for the
            // items, each item asks to be told when it is painted, and only then is the caption
            // drawn over. Without either answer DrawShortenedCaption would not run.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYPOSTPAINT;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) DrawShortenedCaption(*draw);
            return CDRF_DODEFAULT;
        }
        case LVN_GETINFOTIPW: {
            if (!captionsArePaths_) return std::nullopt;
            auto tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
            if (tip->pszText && tip->cchTextMax > 0 && tip->iItem >= 0) {
                // The whole path, in place of whatever part of it the list offers.
                const std::wstring path = ItemText(tip->iItem);
                // Copies at most cchTextMax - 1 characters and ends them with a null, so a path
                // longer than the tip's buffer is cut.
                lstrcpynW(tip->pszText, path.c_str(), tip->cchTextMax);
            }
            return 0;
        }
        case LVN_COLUMNCLICK:
            if (OnColumnClick) OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
            return 0;
        case LVN_DELETEITEM:
            if (OnDeletion) {
                auto deleted = reinterpret_cast<NMLISTVIEW*>(header);
                // The data comes from the notification itself, so the handler need not ask the
                // list about an item that is going away.
                OnDeletion(deleted->iItem, reinterpret_cast<void*>(deleted->lParam));
            }
            return 0;
        case NM_DBLCLK:
            if (OnDblClick) OnDblClick(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
            return 0;
        case LVN_ITEMCHANGED: {
            auto change = reinterpret_cast<NMLISTVIEW*>(header);
            // An index of -1 stands for a change to all items at once, which names no item to
            // report.
            if (!(change->uChanged & LVIF_STATE) || change->iItem < 0) return 0;
            // Counts only the step from unselected to selected, so losing the selection or moving
            // the focus does not run OnSelect.
            bool nowSelected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
            if (nowSelected && OnSelect) OnSelect(change->iItem);
            // The first state image is set when an item is added; only a change between two states counts.
            auto oldCheck = change->uOldState & LVIS_STATEIMAGEMASK, newCheck = change->uNewState & LVIS_STATEIMAGEMASK;
            // A new item goes from 0 to 0x1000 and is skipped; ticking it goes from 0x1000 to
            // 0x2000 and is reported.
            if (oldCheck && newCheck && oldCheck != newCheck && OnCheckChange) OnCheckChange(change->iItem);
            return 0;
        }
        default: return std::nullopt;
    }
}

}  // namespace sweepora::ui
