// What the tests of the phrase editor and the phrase picker share: the default skin and its
// font, a private registry re-rooted at the program's key, a private program-data store, and
// the user's clicks on buttons and list items.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "lobby/phrase_store.h"
#include "platform/core/registry.h"
#include "skin/default_skin.h"
#include "skin/list_box_ex.h"
#include "skin/shell_services.h"
#include "skin/skin_button.h"
#include "skin_default_font.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace phrasetest {

using Phrases = std::vector<std::string>;

// "你好", "大家好"
const std::string kHello = "\xA7\x41\xA6\x6E";
const std::string kHelloAll = "\xA4\x6A\xAE\x61\xA6\x6E";

struct PhraseDialogFixture : skintest::DefaultSkin {
    testsupport::TempDir home;
    // Optional, so that it can be built after the skin is set up and destroyed before the skin is
    // torn down, instead of living as long as the fixture object.
    std::optional<fixtures::SkinDefaultFont> font;

    void SetUp() override {
        DefaultSkin::SetUp();
        // Must come before the reload, which is what makes the registry use the new folder. With
        // the two swapped, the tests would work on the values of the user running them.
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        platform::RegistryReload();
        g_Registry.SetRootKey(HKEY_CURRENT_USER, "Software\\Holmark\\TAVO2");
        ASSERT_NE(g_ConfigStore.Load("Brambly", home.File("Qinvar16.sys")), 0);
        font.emplace();
    }
    // Undoes SetUp in reverse, the base class last. It also runs when the ASSERT in SetUp fails;
    // the font is then still empty and resetting it does nothing.
    void TearDown() override {
        font.reset();
        g_ConfigStore.Load("Brambly", "");
        unsetenv("XDG_CONFIG_HOME");
        // Reloaded after the variable is gone, so the registry has left the temporary folder
        // before the fixture's members, and the folder with them, are destroyed.
        platform::RegistryReload();
        DefaultSkin::TearDown();
    }

    // Own phrases are numbered from 1: two phrases give Count 2 and the values "1" and "2". Values
    // left by an earlier, longer list are not removed.
    static void StoreOwnPhrases(const Phrases& phrases) {
        g_Registry.WriteInt(phrase_store::kOwnPhrasesKey, "Count",
                            static_cast<int>(phrases.size()));
        for (std::size_t i = 0; i < phrases.size(); ++i)
            g_Registry.WriteString(phrase_store::kOwnPhrasesKey, std::to_string(i + 1), phrases[i]);
    }
    // Canned phrases are numbered from 0 and carry their category in the key: two phrases of
    // category 3 give "3Count" = 2, "3_0" and "3_1".
    static void StoreCanned(int category, const Phrases& phrases) {
        const std::string prefix = std::to_string(category);
        g_ConfigStore.WriteInt("SelectText", prefix + "Count", static_cast<int>(phrases.size()));
        for (std::size_t i = 0; i < phrases.size(); ++i)
            g_ConfigStore.WriteString("SelectText", prefix + "_" + std::to_string(i), phrases[i]);
    }

    static void Click(const platform::Window& window, CPoint at) {
        fixtures::Press(window, at);
        fixtures::Release(window, at);
        fixtures::Settle();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the click is then not
    // made.
    static void ClickButton(const CSkinButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsVisible());
        const CRect r = button->GetClientRect();
        Click(*button, CPoint(r.Width() / 2, r.Height() / 2));
    }
    // The item's rectangle lies within the list, so the middle is taken from the sums of its
    // edges: top 20 and bottom 40 give 30, while half the height would give 10, a point above the
    // item.
    static CPoint ItemCentre(const CListBoxEx& list, int index) {
        CRect r;
        EXPECT_TRUE(list.GetItemRect(index, r)) << index;
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void ClickItem(const CListBoxEx& list, int index) {
        Click(list, ItemCentre(list, index));
    }
    static void DoubleClickItem(const CListBoxEx& list, int index) {
        fixtures::DoubleClick(list, ItemCentre(list, index));
        fixtures::Settle();
    }
    // Takes the rows in list order, with empty and repeated texts kept, so a comparison also
    // checks order and count.
    static Phrases Items(const CListBoxEx& list) {
        Phrases items;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string text;
            list.GetText(i, text);
            items.push_back(text);
        }
        return items;
    }

    // How often the dialog of `templateId` reported `result` to the main dialog.
    int Reports(std::uintptr_t templateId, std::intptr_t result) {
        // Settles first so that reports still on their way are counted; without it a test
        // expecting zero could pass too early.
        fixtures::Settle();
        return main.Count(WM_APP_DIALOG_CLOSED, templateId, result);
    }
    int AllReports() {
        fixtures::Settle();
        return main.Count(WM_APP_DIALOG_CLOSED);
    }
};

} // namespace phrasetest
