/*
 * Runs the play-time offer as four radio buttons and an HTML body that follows the current choice.
 * OnInitDialog creates the controls, lets CreateControls skin them, and makes the first choice
 * from the balance. Later clicks arrive in OnMessage as button notifications and go through the
 * same Choose, which keeps m_nChoice, the check marks and the page in step. The caller must set
 * the prices and the balance before the dialog opens, because the preselection is computed only
 * once.
 */
#include "lobby/buy_time_dlg.h"

#include "foundation/ini_file.h"
#include "skin/dialog_placeholder.h"
#include "skin/html_message_format.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

namespace {

constexpr char kBuyTimeSection[] = "BuyTime";

// A button at "<name>Position" skinned from "<name>Bmp" (or the default picture) and
// "<name>Style"; false when its picture does not load. A button without a position stays
// hidden, which is no failure.
bool SkinButton(CSkinButton& button, const std::string& name, const char* defaultBitmap) {
    const CRect place = g_SkinIni.GetRect(kBuyTimeSection, name + "Position", CRect());
    if (place.IsRectEmpty()) return true;
    button.Move(place);
    const std::string bitmap = g_SkinIni.GetString(kBuyTimeSection, name + "Bmp", defaultBitmap);
    const int style = g_SkinIni.GetInt(kBuyTimeSection, name + "Style", 0);
    // On failure the button has been moved but not shown, and it gets no notify target.
    if (bitmap.empty() || !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false))
        return false;
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    button.Show(true);
    return true;
}

} // namespace

CBuyTimeDlg::CBuyTimeDlg(platform::Window* parent) : CSkinDialog(parent, CSize(400, 256)) {}

CBuyTimeDlg::~CBuyTimeDlg() = default;

// An unknown id gives the OK button, so the returned reference is valid for any argument.
CSkinButton& CBuyTimeDlg::GetButton(int id) {
    switch (id) {
    case platform::IDCANCEL:
        return m_cancel;
    case kMonthId:
        return m_month;
    case kWeekId:
        return m_week;
    case kHourId:
        return m_hour;
    case kNoBuyId:
        return m_noBuy;
    default:
        return m_ok;
    }
}

std::string CBuyTimeDlg::FormatBody(const std::string& text) {
    return FormatHtmlMessage(g_SkinIni.GetString(kBuyTimeSection, "MessageFormat", ""), text);
}

bool CBuyTimeDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    // The four choices are one group of radio buttons: the current one shows pushed in.
    m_month.Create(*this, CRect(), kMonthId, {}, BS_RADIOBUTTON | WS_GROUP);
    m_week.Create(*this, CRect(), kWeekId, {}, BS_RADIOBUTTON);
    m_hour.Create(*this, CRect(), kHourId, {}, BS_RADIOBUTTON);
    m_noBuy.Create(*this, CRect(), kNoBuyId, {}, BS_RADIOBUTTON);
    // Has to exist before CreateControls runs, which builds the HTML control from the static with
    // this id.
    CreatePlaceholder(m_bodyPlaceholder, *this, kMessageId);

    m_failures = CreateControls();
    ReportCreateFailure(kBuyTimeSection, m_failures);

    // Choose puts m_strBalance into the body text, so it must be set first; the controls must
    // exist by then too, as Choose checks buttons and writes the page.
    m_strBalance = std::to_string(m_nBalance);
    Choose(PreselectBuyTime(m_nBalance, {m_nPriceMonth, m_nPriceWeek, m_nPriceHour}));
    return true;
}

std::uint32_t CBuyTimeDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kBuyTimeSection, "BuyTimeBmp", "BuyTime.bmp");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    if (!SkinButton(m_ok, "OK", "messagebox_ok.bmp")) mask |= kFailOk;
    if (!SkinButton(m_cancel, "Cancel", "")) mask |= kFailCancel;
    if (!SkinButton(m_month, "Month", "")) mask |= kFailMonth;
    // Week, hour and no-buy share one bit, so the mask tells that one of them failed but not
    // which.
    if (!SkinButton(m_week, "Week", "")) mask |= kFailOtherChoice;
    if (!SkinButton(m_hour, "Hour", "")) mask |= kFailOtherChoice;
    if (!SkinButton(m_noBuy, "NoBuy", "")) mask |= kFailOtherChoice;

    const CRect bodyPlace = g_SkinIni.GetRect(kBuyTimeSection, "MessagePosition", CRect());
    // A skin without a body position is accepted: no HTML control is created and no failure bit is
    // set.
    if (bodyPlace.IsRectEmpty()) return mask;
    if (!m_html.CreateFromStatic(kMessageId, *this)) return mask | kFailMessage;
    m_html.SetRegisterAsDropTarget(false);
    m_html.SetShowBorder(false);
    m_html.Move(bodyPlace);
    m_html.Show(true);
    return mask;
}

// The single place where the choice changes. The page is kept in m_strBody even when there is no
// control to show it.
void CBuyTimeDlg::Choose(BuyTimeChoice choice) {
    m_nChoice = choice;
    // BS_RADIOBUTTON is not the automatic style, so a click does not move the check mark by
    // itself; all four are set here to leave just the chosen one checked.
    m_month.SetCheck(choice == kBuyMonth);
    m_week.SetCheck(choice == kBuyWeek);
    m_hour.SetCheck(choice == kBuyHour);
    m_noBuy.SetCheck(choice == kBuyNothing);
    m_strBody = FormatBody(
        BuyTimeChoiceText(choice, {m_nPriceMonth, m_nPriceWeek, m_nPriceHour}, m_strBalance));
    // Without a body control the choice changes silently.
    if (m_html.IsCreated()) m_html.WriteHtml(m_strBody);
}

void CBuyTimeDlg::OnMonth() {
    Choose(kBuyMonth);
}

void CBuyTimeDlg::OnWeek() {
    Choose(kBuyWeek);
}

void CBuyTimeDlg::OnHour() {
    Choose(kBuyHour);
}

void CBuyTimeDlg::OnNoBuy() {
    Choose(kBuyNothing);
}

std::intptr_t CBuyTimeDlg::OnMessage(const platform::Message& message) {
    // WM_COMMAND carries the notification code in the high word and the control id in the low
    // word. Clicks on OK and Cancel match no case below and reach the base class.
    if (message.id != platform::WM_COMMAND || platform::HighWord(message.wParam) != BN_CLICKED)
        return CSkinDialog::OnMessage(message);
    switch (platform::LowWord(message.wParam)) {
    case kMonthId:
        OnMonth();
        return 0;
    case kWeekId:
        OnWeek();
        return 0;
    case kHourId:
        OnHour();
        return 0;
    case kNoBuyId:
        OnNoBuy();
        return 0;
    default:
        return CSkinDialog::OnMessage(message);
    }
}
