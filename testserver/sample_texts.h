// The Big5 texts the server fills its notices, information block and web pages with.
#pragma once

#include "testserver/server_texts.h"

namespace sample {

using server_texts::kBanner;
using server_texts::kChatTip;
using server_texts::kMarquee;
using server_texts::kNoSuchQuery;
using server_texts::kNotEnoughPoints;
using server_texts::kNoticeText;
using server_texts::kNoticeTitle;
using server_texts::kPersonalTitle;
using server_texts::kSystemMessage;
using server_texts::kWelcome;

} // namespace sample
