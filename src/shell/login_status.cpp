#include "shell/login_status.h"

#include "foundation/text_utils.h"
#include "net/notify_post.h"
#include "platform/core/text.h"
#include "skin/route_url.h"
#include "texts/texts.h"

#include <iterator>

namespace {

struct StatusText {
    int status;
    const char* text;
};

// The texts of 11001 to 11019 in Big5; 11007 and 11008 share one.
const StatusText kStatusTexts[] = {
    // "無法連線至指定的伺服器，連線失敗"
    {11001, texts::kLoginCannotConnect},
    // "登入伺服器不合法，請檢查程式是否為正確程式"
    {11002, texts::kLoginBadServer},
    // "您輸入的帳號錯誤或不存在，請重新輸入或聯絡客服人員"
    {11003, texts::kLoginNoSuchAccount},
    // "您輸入的帳號或密碼錯誤"
    {11004, texts::kLoginWrongPassword},
    // "您的帳號無法登入，請聯絡客服人員為您處理"
    {11005, texts::kLoginAccountRefused},
    // "此伺服器不接受虛擬的網路位址登入"
    {11006, texts::kLoginVirtualAddress},
    // "您目前連線的位址被封鎖無法登入，請聯絡客服人員為您處理"
    {11007, texts::kLoginAddressBlocked},
    {11008, texts::kLoginAddressBlocked},
    // "抱歉！伺服器端連線目前發生問題，請您稍後再度嘗試連線"
    {11009, texts::kLoginServerFault},
    // "您的帳號已經重覆連線，請稍後再度嘗試"
    {11010, texts::kLoginAlreadyOnline},
    // "抱歉！此伺服器目前人數已滿，請選擇其他伺服器然後再度連線"
    {11011, texts::kLoginServerFull},
    // "抱歉！此伺服器目前關閉中，請選擇其他伺服器然後再度連線"
    {11012, texts::kLoginServerClosed},
    // "抱歉！您的點數不足夠登入此伺服器，請選擇其他伺服器然後再度連線"
    {11013, texts::kLoginPointsTooLow},
    // "您的資料伺服器端尚在處理，請稍後再度嘗試登入"
    {11014, texts::kLoginDataPending},
    // "抱歉！伺服器端資料庫目前發生問題，請選擇其他伺服器後再連線"
    {11015, texts::kLoginDatabaseFault},
    // "連線被取消"
    {11016, texts::kLoginCancelled},
    // "伺服器連線逾時，請稍後再度嘗試"
    {11017, texts::kLoginTimedOut},
    // "您目前使用的版本伺服器不支援，請更新遊戲版本"
    {11018, texts::kLoginVersionUnsupported},
    // "抱歉，您的帳號已過期，請購買遊戲時間後再連線"
    {11019, texts::kLoginAccountExpired},
};

constexpr int kVersionRefused = 11018;
constexpr int kAccountExpired = 11019;

// The most of the server's own refusal text a box shows: a few lines. The length comes from the
// server, and a box laid out around a megabyte of text holds the program up for seconds.
constexpr std::size_t kMaxServerText = 1024;

} // namespace

std::string LoginStatusText(int status, const std::string& serverText) {
    if (status == kLoginRefusedWithText) return serverText;
    for (const StatusText& entry : kStatusTexts)
        if (entry.status == status) return entry.text;
    return kStatusTexts[0].text;
}

LoginStatusBox MakeLoginStatusBox(int status, const std::string& serverText) {
    LoginStatusBox box;
    std::string text = LoginStatusText(status, serverText);
    if (status == kLoginRefusedWithText) {
        box.message = std::string(platform::Big5Truncate(text, kMaxServerText));
        return box;
    }
    box.message = PopToken(text, '\x01');
    box.link = text;
    if (!box.link.empty()) return box;
    if (status == kVersionRefused) box.routeType = kRouteUpdate;
    if (status == kAccountExpired) box.routeType = kRouteBuyPoints;
    return box;
}
