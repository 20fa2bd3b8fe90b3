// Where the chow and kong choosers stand over the table under the default skin: on the table,
// clear of the own hand the choice is made from and of the left seat's enlarged discard (the
// tile a chow takes), whatever number of choices sets their width.
#include "table_fixture.h"

#include "table/eat_select_dlg.h"
#include "table/gang_select_dlg.h"
#include "table/table_layout.h"

#include <algorithm>

namespace tabletest {
namespace {

bool Overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class ChooserPlacement : public TableWindow {
protected:
    // A window's place in the table's client coordinates.
    CRect OnTable(const platform::Window& window) const {
        const CRect w = window.GetWindowRect();
        const CPoint origin = table->ClientToScreen(CPoint{0, 0});
        return CRect(w.left - origin.x, w.top - origin.y, w.right - origin.x, w.bottom - origin.y);
    }

    void ExpectClearOfTheHand(const platform::Window& chooser) {
        const CRect place = OnTable(chooser);
        EXPECT_FALSE(Overlap(place, table_layout::kOwnHandArea))
            << "covers the own hand from y " << place.top << " to " << place.bottom;
        const CPoint discard = table_layout::kLastDiscardPos[3];
        const CRect leftDiscard(discard.x, discard.y, discard.x + table_layout::kLastDiscardWidth,
                                discard.y + table_layout::kLastDiscardHeight);
        EXPECT_FALSE(Overlap(place, leftDiscard)) << "covers the claimed tile";
        const CRect& area = table_layout::kTableArea;
        EXPECT_TRUE(place.left >= area.left && place.right <= area.right && place.top >= area.top &&
                    place.bottom <= area.bottom)
            << place.left << "," << place.top << " " << place.right << "," << place.bottom;
    }
};

TEST_F(ChooserPlacement, ChowChooserWithTwoOrThreeRuns) {
    Open();
    const TileCode runs[] = {12, 13, 14, 13, 14, 15, 14, 15, 16};
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        CEatSelectDlg chooser;
        std::copy_n(runs, 3 * count, chooser.m_byTiles);
        chooser.m_nSeconds = 10;
        ASSERT_TRUE(chooser.Create());
        chooser.Show(true);
        ExpectClearOfTheHand(chooser);
    }
}

TEST_F(ChooserPlacement, KongChooserWithTwoToFourTiles) {
    Open();
    const TileCode tiles[] = {11, 25, 37, 41};
    for (int count : {2, 3, 4}) {
        SCOPED_TRACE(count);
        CGangSelectDlg chooser;
        std::copy_n(tiles, count, chooser.m_byTiles);
        chooser.m_nSeconds = 10;
        ASSERT_TRUE(chooser.Create());
        chooser.Show(true);
        ExpectClearOfTheHand(chooser);
    }
}

} // namespace
} // namespace tabletest
