// The program played as a player plays it, on a real X server: the built client started from a
// copy of its program folder against the test server program, driven only by pointer clicks
// and key presses sent through XTEST, and watched only through the screen's pixels. It logs in
// from the welcome screen, sits down at an empty table in the lobby, starts the game from the
// waiting room and plays three whole hands (dice, draws, discards of the newest tile, every
// offer answered with its first button, the choosers with their first choice, the result board
// clicked away), then closes the window and expects the program to end well. The server sums
// up its tables when it ends: the hands it settled and that it never had to play for the
// program. Each stage's last screen is saved in <build>/screenshots/program_plays_*.png.
// Runs under Xvfb (a CTest entry starts it with xvfb-run); elsewhere it skips.
#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "lobby/lobby_wnd.h"
#include "lobby/wait_wnd.h"
#include "media/dib.h"
#include "support/program_skin.h"
#include "support/temp_dir.h"
#include "support/x_session.h"
#include "table/please_dice_dlg.h"
#include "table/table_layout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/prctl.h>

namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 600;
// Where the main window puts its screens.
constexpr int kScreenLeft = 14, kScreenTop = 60;
// The program's settings store and its key.
constexpr char kConfigStoreKey[] = "Brambly";
constexpr int kPollMs = 20;
// The program's and the server's clocks run this many times as fast: every fixed pause, dice,
// deal and countdown takes a fraction of its time, the same hands played alike.
constexpr char kClockRate[] = "10";
// Three hands take the program about 80 s at its own pace (its pauses), some 25 s at the
// clock rate above; a loaded machine may need more.
constexpr qint64 kPlayLimitMs = 240000;
constexpr COLORREF kOffScreen = 0xFFFFFFFF; // no colour a pixel has

std::string BinDir() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return bin ? bin : "bin";
}

CPoint Middle(const CRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

COLORREF AsColorRef(QRgb rgb) {
    // The channels of a QRgb are 0..255 each.
    return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
               static_cast<std::uint8_t>(qBlue(rgb)));
}

class ProgramPlays : public ::testing::Test {
protected:
    void SetUp() override {
        // The children end with the test, also when it is killed.
        for (QProcess* process : {&client_, &server_})
            process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // Only the Xvfb entry runs it: on a person's own display it would take the pointer.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x_.Open())
            GTEST_SKIP() << "needs an X server with XTEST (run under xvfb-run)";
        const std::string folder = BinDir() + "/../Qinvar16/";
        for (const char* name :
             {"Qinvar16", "Qinvar16.pkg", "Qinvar16.sys", "Qinvar16.ini", "fonts.conf"}) {
            std::filesystem::copy_file(folder + name, dir_.File(name));
        }
        ASSERT_TRUE(skin_.Open(dir_.File("")));
        shots_ = BinDir() + "/../screenshots/";
        QDir().mkpath(QString::fromStdString(shots_));
    }

    void TearDown() override {
        for (QProcess* process : {&client_, &server_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(10000);
        }
    }

    // The test server program on free ports, its tables shuffled from a fixed seed.
    bool StartServer() {
        server_.setProgram(QString::fromStdString(BinDir() + "/testserver"));
        // A seed whose first three hands are all won: a drawn hand plays the whole wall.
        server_.setArguments({"--game-port", "0", "--list-port", "0", "--http-port", "0", "--seed",
                              "1", "--pace", kClockRate});
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.setStandardErrorFile(QString::fromStdString(dir_.File("testserver.log")));
        server_.start();
        if (!server_.waitForStarted(10000)) return false;
        QByteArray out;
        while (out.count('\n') < 3 && server_.waitForReadyRead(10000))
            out += server_.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("listening list 127.0.0.1:"))
                listPort_ =
                    static_cast<std::uint16_t>(line.mid(line.lastIndexOf(':') + 1).toUInt());
        }
        return listPort_ != 0;
    }

    // The client as a player starts it, its list server the test server's, its pace quick,
    // everything per-user in the test's folder.
    bool StartClient() {
        CIniFile profile;
        profile.SetFileName(dir_.File("Qinvar16.ini"));
        profile.WriteInt("Server", "EServerPort", listPort_);
        CCryptIniFile store;
        if (!store.Load(kConfigStoreKey, dir_.File("Qinvar16.sys"))) return false;
        store.SetAutoSave(false);
        store.WriteInt("Timer", "ProcessNetwork", 1);
        store.WriteString("System", "CoreSpeed", "1");
        store.WriteString("System", "GameSpeed", "0");
        store.SetAutoSave(true);
        if (!store.Save()) return false;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.File("config")));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.File("run")));
        environment.remove("QINVAR_READY_PROBE");
        environment.insert("QINVAR_CLOCK_RATE", kClockRate);
        std::filesystem::create_directories(dir_.File("run"));
        client_.setProcessEnvironment(environment);
        client_.setProgram(QString::fromStdString(dir_.File("Qinvar16")));
        client_.setStandardOutputFile(QString::fromStdString(dir_.File("client.out")));
        client_.setStandardErrorFile(QString::fromStdString(dir_.File("client.err")));
        client_.start();
        return client_.waitForStarted(10000);
    }

    // ---- The screen ----

    // Grabs the screen (or only the rows of the screen area from `fromRow` down) and finds
    // the main window on it; false while it is not shown.
    bool Look(int fromRow = -1) {
        if (fromRow < 0) {
            shot_ = x_.Grab();
            shotOrigin_ = {0, 0};
        } else {
            shotOrigin_ = OnScreen({0, fromRow});
            shot_ = x_.Grab(shotOrigin_.x, shotOrigin_.y, table_layout::kWidth,
                            table_layout::kHeight - fromRow);
        }
        popups_.clear();
        bool found = false;
        for (const testsupport::XTopLevel& window : x_.MappedTopLevels()) {
            if (window.width == kWindowWidth && window.height == kWindowHeight && !found) {
                main_ = window;
                found = true;
                continue;
            }
            popups_.push_back(window);
        }
        return found && !shot_.isNull();
    }
    // A point of the screen area (the 640x480 the screens fill) on the screen.
    CPoint OnScreen(CPoint p) const {
        return {main_.x + kScreenLeft + p.x, main_.y + kScreenTop + p.y};
    }
    COLORREF At(CPoint p) const {
        const CPoint s = OnScreen(p);
        const int x = s.x - shotOrigin_.x, y = s.y - shotOrigin_.y;
        if (!shot_.rect().contains(x, y)) return kOffScreen;
        return AsColorRef(shot_.pixel(x, y));
    }
    void Click(CPoint p) {
        const CPoint s = OnScreen(p);
        x_.Click(s.x, s.y);
        x_.MoveTo(0, 0); // off every control, so that nothing stays lit under the pointer
    }
    void ClickWindow(CPoint p) {
        x_.Click(main_.x + p.x, main_.y + p.y);
        x_.MoveTo(0, 0);
    }

    // How many of the points show the picture's pixels at the same places (the picture's
    // origin at `at` in the screen area).
    int Matching(const CImage* picture, CPoint at, std::initializer_list<CPoint> points) const {
        int matching = 0;
        if (!picture) return 0;
        for (CPoint p : points)
            if (At({at.x + p.x, at.y + p.y}) == picture->GetPixel(p.x, p.y)) ++matching;
        return matching;
    }
    // A skinned button's normal face (the top frame of its strip) at its place.
    bool ButtonShown(const char* section, const std::string& name) {
        const CImage* strip = skin_.Picture(section, name + "Bmp");
        const CRect place = skin_.Rect(section, name + "Position");
        if (!strip || place.IsRectEmpty()) return false;
        const int w = place.Width(), h = place.Height();
        int matching = 0, total = 0;
        for (int y = h / 4; y < h; y += h / 4) {
            for (int x = w / 6; x < w; x += w / 6) {
                ++total;
                if (At({place.left + x, place.top + y}) == strip->GetPixel(x, y)) ++matching;
            }
        }
        return matching * 10 >= total * 9;
    }
    // Distinct colours in a rectangle of the screen area.
    int Colours(const CRect& r) const {
        std::map<COLORREF, int> seen;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ++seen[At({x, y})];
        return static_cast<int>(seen.size());
    }

    // Two rectangles of the screen area of one size show the same pixels.
    bool SameArea(const CRect& a, const CRect& b) const {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (At({a.left + x, a.top + y}) != At({b.left + x, b.top + y})) return false;
        return true;
    }

    void Save(const std::string& stage) {
        std::printf("%6lld ms %s\n", static_cast<long long>(clock_.elapsed()), stage.c_str());
        shot_.save(QString::fromStdString(shots_ + "program_plays_" + stage + ".png"));
    }

    void SaveWholeScreen(const std::string& stage) {
        Look();
        Save(stage);
    }

    // Looks every few milliseconds until `shown` holds for what is on the screen; on time-out
    // the last screen is saved for a person to look at.
    bool WaitFor(const std::string& stage, const std::function<bool()>& shown, int ms = 15000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (client_.state() == QProcess::NotRunning) break;
            if (Look() && shown()) {
                Save(stage);
                return true;
            }
            QTest::qWait(kPollMs);
        }
        Look();
        Save(stage + "_failed");
        return false;
    }

    // ---- The table ----

    struct PlayCount {
        int deals = 0, boards = 0, drawn = 0, discards = 0, draws = 0, dice = 0, bars = 0,
            choosers = 0, continues = 0, starts = 0, unknownPopups = 0;
    };
    std::string Summary() const {
        const std::pair<const char*, int> counts[] = {{"deals", play_.deals},
                                                      {"boards", play_.boards},
                                                      {"drawn", play_.drawn},
                                                      {"discards", play_.discards},
                                                      {"draws", play_.draws},
                                                      {"dice", play_.dice},
                                                      {"bars", play_.bars},
                                                      {"choosers", play_.choosers},
                                                      {"continues", play_.continues},
                                                      {"other prompts", play_.starts},
                                                      {"unknown windows", play_.unknownPopups}};
        std::string text;
        for (const auto& [name, count] : counts)
            text += (text.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(count);
        return text;
    }

    // What every own standing tile shows at the same place whatever its face: the points of
    // the tile sheet's 30x44 cells on which (nearly) all cells agree.
    void LearnTileEdge() {
        const CImage* sheet = skin_.Picture("Image", "CardUp");
        ASSERT_NE(sheet, nullptr);
        using table_layout::kTileHeight;
        using table_layout::kTileWidth;
        const int columns = sheet->GetWidth() / kTileWidth, rows = sheet->GetHeight() / kTileHeight;
        for (int y = 0; y < kTileHeight; ++y) {
            for (int x = 0; x < kTileWidth; ++x) {
                std::map<COLORREF, int> votes;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < columns; ++c)
                        ++votes[sheet->GetPixel(c * kTileWidth + x, r * kTileHeight + y)];
                for (const auto& [colour, count] : votes) {
                    if (colour != CLR_SKIN_KEY && count * 10 >= columns * rows * 9)
                        tileEdge_.push_back({CPoint(x, y), colour});
                }
            }
        }
        ASSERT_GE(tileEdge_.size(), 8u) << "no common edge in the tile sheet";
    }
    // The left edges of the own standing tiles, left to right.
    std::vector<int> OwnTiles() const {
        std::vector<int> lefts;
        for (int x = 0; x + table_layout::kTileWidth <= table_layout::kOwnHandArea.right;) {
            int matching = 0;
            for (const auto& [point, colour] : tileEdge_)
                if (At({x + point.x, kOwnRowTop + point.y}) == colour) ++matching;
            if (matching * 10 >= static_cast<int>(tileEdge_.size()) * 9) {
                lefts.push_back(x);
                x += table_layout::kTileWidth;
            } else {
                ++x;
            }
        }
        return lefts;
    }
    // The picture's pixels on a grid of points at its own place over the table; the share
    // that matches, in percent.
    int Covering(const CImage* picture, CPoint at, CPoint from, CSize size) const {
        if (!picture) return 0;
        int matching = 0, total = 0;
        for (int y = from.y + size.cy / 10; y < from.y + size.cy; y += size.cy / 5) {
            for (int x = from.x + size.cx / 12; x < from.x + size.cx; x += size.cx / 6) {
                const COLORREF colour = picture->GetPixel(x, y);
                const COLORREF shown = At({at.x + x, at.y + y});
                // Where the table shows through, or off the part grabbed: not counted.
                if (colour == CLR_SKIN_KEY || shown == kOffScreen) continue;
                ++total;
                if (shown == colour) ++matching;
            }
        }
        return total ? matching * 100 / total : 0;
    }
    bool ResultBoardShown() const {
        return Covering(board_, {0, 0}, {0, 0}, {board_->GetWidth(), board_->GetHeight()}) >= 60;
    }
    bool DrawPromptShown() const {
        const CPoint icon = table_layout::kPromptIconPos;
        return Covering(stuff_, {icon.x - kPromptIconSource.x, icon.y - kPromptIconSource.y},
                        kPromptIconSource, {kPromptIconSize, kPromptIconSize}) >= 90;
    }

    // The countdown of a prompt that waits for this player (the master's start, the dice, the
    // draw and the discard): its box in the table's middle.
    bool CountdownShown() const {
        const CPoint box = table_layout::kCountdownBox.TopLeft();
        return Covering(stuff_, {box.x - kCountdownBack.x, box.y - kCountdownBack.y},
                        kCountdownBack,
                        {table_layout::kCountdownBox.Width(),
                         table_layout::kCountdownBox.Height()}) >= 60;
    }

    // What this player answers. The program takes a moment to take an answered prompt down:
    // the same answer is not given again within that moment, so that one prompt gets one click.
    enum class Answer { kDice, kBar, kChooser, kContinue, kDraw, kDiscard, kOtherPrompt };
    bool MayAnswer(Answer answer, int& count) {
        if (answer == lastAnswer_ && sinceAnswer_.isValid() && sinceAnswer_.elapsed() < kRepeatMs)
            return false;
        lastAnswer_ = answer;
        sinceAnswer_.start();
        ++count;
        return true;
    }

    // Answers a window over the table by its first button; true when there was one.
    bool AnswerPopup() {
        for (const testsupport::XTopLevel& popup : popups_) {
            const CImage* dice = skin_.Picture("PleaseDice", "PleaseDiceBmp");
            if (dice && popup.width == dice->GetWidth() && popup.height == dice->GetHeight()) {
                if (MayAnswer(Answer::kDice, play_.dice))
                    x_.Click(popup.x + popup.width / 2, popup.y + popup.height / 2);
            } else if (popup.height == barHeight_) {
                // The offered actions stand in a row, a win first; Cancel last.
                if (MayAnswer(Answer::kBar, play_.bars))
                    x_.Click(popup.x + barFirst_.x + actionButton_.cx / 2,
                             popup.y + barFirst_.y + actionButton_.cy / 2);
            } else if (popup.height == chooserHeight_) {
                if (MayAnswer(Answer::kChooser, play_.choosers))
                    x_.Click(popup.x + chooserFirst_.x + 50, popup.y + chooserFirst_.y + 25);
            } else {
                continue;
            }
            x_.MoveTo(0, 0);
            return true;
        }
        return false;
    }

    // The skin's pictures and sizes the play looks for: the tiles' sheet, the result board, the
    // action bar and the chow chooser.
    void LearnPlayArt() {
        stuff_ = skin_.Picture("GamesScreen", "ImageStuff");
        board_ = skin_.Picture("GamesScreen", "WinnerBmp");
        ASSERT_NE(stuff_, nullptr);
        ASSERT_NE(board_, nullptr);
        CIniFile bar = skin_.SubIni("WaitAction", "WaitActionIni");
        barHeight_ = bar.GetInt("Define", "DefaultHeight", 0);
        barFirst_ = bar.GetPoint("Control", "ButtonStartPos", CPoint());
        const CImage* hu = skin_.PictureFile(bar.GetString("Control", "HuBmp", ""));
        ASSERT_NE(hu, nullptr);
        actionButton_ = {hu->GetWidth(), hu->GetHeight() / 4};
        CIniFile chooser = skin_.SubIni("EatSelect", "EatSelectIni");
        chooserHeight_ = chooser.GetInt("Define", "DefaultHeight", 0);
        chooserFirst_ = {chooser.GetInt("Control", "Button2StartX", 0),
                         chooser.GetInt("Control", "Button2StartY", 0)};
        ASSERT_GT(barHeight_, 0);
        ASSERT_GT(chooserHeight_, 0);
        ASSERT_NE(barHeight_, chooserHeight_);
    }

    // Plays on until the `hand`-th hand is dealt: every offer, chooser, dice and prompt is
    // answered by a click on what the screen shows.
    void PlayUntilDealt(int hand) {
        ASSERT_NO_FATAL_FAILURE(LearnTileEdge());
        ASSERT_NO_FATAL_FAILURE(LearnPlayArt());

        QElapsedTimer timer;
        timer.start();
        bool boardUp = false, boardThisHand = false, rowEmptied = true;
        while (play_.deals < hand) {
            if (timer.elapsed() > kPlayLimitMs || client_.state() == QProcess::NotRunning) {
                Look();
                Save("table_failed");
                const CPoint icon = table_layout::kPromptIconPos;
                FAIL() << "the table stopped at: " << Summary() << "; prompt icon "
                       << Covering(stuff_,
                                   {icon.x - kPromptIconSource.x, icon.y - kPromptIconSource.y},
                                   kPromptIconSource, {kPromptIconSize, kPromptIconSize})
                       << "%, board "
                       << Covering(board_, {0, 0}, {0, 0},
                                   {board_->GetWidth(), board_->GetHeight()})
                       << "%";
            }
            QTest::qWait(kPollMs);
            QElapsedTimer look;
            look.start();
            // Only the table's lower part, where everything this player acts on is drawn.
            const bool looked = Look(kPlayRowsFrom);
            lookMs_ += look.elapsed();
            ++looks_;
            if (!looked) continue;
            if (AnswerPopup()) continue;
            if (!popups_.empty()) {
                // A window this player does not know (a message box): kept for the report.
                ++play_.unknownPopups;
                SaveWholeScreen("unknown_window");
                continue;
            }
            const bool board = ResultBoardShown();
            if (board && !boardUp) {
                ++play_.boards;
                boardThisHand = true;
                SaveWholeScreen("result_board_" + std::to_string(play_.boards));
            }
            boardUp = board;
            if (board) {
                if (MayAnswer(Answer::kContinue, play_.continues)) Click(kTableClick);
                continue;
            }
            const std::vector<int> tiles = OwnTiles();
            if (tiles.empty()) rowEmptied = true;
            if (rowEmptied && tiles.size() >= 16) {
                rowEmptied = false;
                if (play_.deals > 0 && !boardThisHand) ++play_.drawn;
                boardThisHand = false;
                ++play_.deals;
                SaveWholeScreen("dealt_" + std::to_string(play_.deals));
                continue;
            }
            if (DrawPromptShown()) {
                if (MayAnswer(Answer::kDraw, play_.draws)) Click(kTableClick);
                continue;
            }
            // The discard prompt lights the tips button; the newest tile stands apart.
            const bool holdsExtra =
                tiles.size() >= 2 &&
                tiles[tiles.size() - 1] - tiles[tiles.size() - 2] > table_layout::kTileWidth;
            if (holdsExtra && ButtonShown("GamesScreen", "Tips")) {
                if (MayAnswer(Answer::kDiscard, play_.discards))
                    Click({tiles.back() + table_layout::kTileWidth / 2,
                           kOwnRowTop + table_layout::kTileHeight / 2});
                continue;
            }
            // Any other prompt that counts down for this player (the master's start) is
            // answered by a click on the table.
            if (CountdownShown() && !holdsExtra && MayAnswer(Answer::kOtherPrompt, play_.starts))
                Click(kTableClick);
        }
        SaveWholeScreen("table");
        std::printf("%s; %d looks, %lld ms looking\n", Summary().c_str(), looks_,
                    static_cast<long long>(lookMs_));
    }

    // The welcome screen: the local server listed, the form filled in by keys, the login.
    void LogInOnTheWelcomeScreen() {
        const CImage* welcome = skin_.Picture("WelcomeScreen", "WelcomeBmp");
        ASSERT_NE(welcome, nullptr);
        const CRect list = skin_.Rect("WelcomeScreen", "ServerListBoxPosition");
        const COLORREF listBack = skin_.Color("WelcomeScreen", "ServerListBackColor");
        ASSERT_TRUE(WaitFor("welcome", [&] {
            return Matching(welcome, {0, 0}, {{4, 4}, {635, 475}, {290, 140}, {20, 460}}) == 4 &&
                   At({list.left + 80, list.top + 12}) != listBack &&
                   ButtonShown("WelcomeScreen", "Connect");
        })) << "the welcome screen with the local server listed";
        EXPECT_EQ(At({list.left + 80, list.bottom - 20}), listBack) << "one server only";

        Click(Middle(skin_.Rect("WelcomeScreen", "AccountPosition")));
        ASSERT_TRUE(x_.Type("alice"));
        Click(Middle(skin_.Rect("WelcomeScreen", "PasswordPosition")));
        ASSERT_TRUE(x_.Type("alice"));
        Click({list.left + 80, list.top + 12});
        Click(Middle(skin_.Rect("WelcomeScreen", "ConnectPosition")));
    }

    // The lobby: the tables at their places, a seat of the empty table 4.
    void SitDownAtTheEmptyTable() {
        const CImage* lobby = skin_.Picture("LobbyScreen", "LobbyBmp");
        ASSERT_NE(lobby, nullptr);
        auto cell = [](int table) {
            const int index = table - 1;
            const int x = LobbyTableGrid::kGridRect.left +
                          LobbyTableGrid::kCellPitch * (index % LobbyTableGrid::kColumns) + 1;
            const int y = LobbyTableGrid::kGridRect.top +
                          LobbyTableGrid::kCellPitch * (index / LobbyTableGrid::kColumns) + 1;
            return CRect(x, y, x + LobbyTableGrid::kCellSize, y + LobbyTableGrid::kCellSize);
        };
        ASSERT_TRUE(WaitFor("lobby", [&] {
            return Matching(lobby, {0, 0}, {{4, 4}, {635, 475}, {140, 10}, {10, 300}}) >= 3 &&
                   ButtonShown("LobbyScreen", "Exit") &&
                   At({cell(4).left + 6, cell(4).top + 6}) == RGB(0xFF, 0xFF, 0xFF);
        })) << "the lobby with its tables";
        // Each table's cell shaded by the players at it: the server's tables 1 (two computer
        // players), 2 and 6 (one each), 3 (four, in play); 4 and 5 empty.
        const std::pair<int, COLORREF> shades[] = {{1, 0xBBBBBB}, {2, 0xDDDDDD}, {3, 0x999999},
                                                   {4, 0xFFFFFF}, {5, 0xFFFFFF}, {6, 0xDDDDDD}};
        for (const auto& [table, shade] : shades)
            EXPECT_EQ(At({cell(table).left + 6, cell(table).top + 6}), shade) << "table " << table;
        const CRect& seat = LobbyTableGrid::kSeatRects[0];
        Click({cell(4).left + (seat.left + seat.right) / 2,
               cell(4).top + (seat.top + seat.bottom) / 2});
    }

    // The main window's close button and OK in the question that follows.
    void CloseMainWindow(const std::string& stage) {
        const CRect exit = skin_.Rect("Qinvar16", "ExitPosition");
        ClickWindow(Middle(exit));
        const CImage* boxes[] = {skin_.Picture("MessageBox", "MessageBox1"),
                                 skin_.Picture("MessageBox", "MessageBox2")};
        testsupport::XTopLevel question;
        ASSERT_TRUE(WaitFor(stage + "_question", [&] {
            for (const testsupport::XTopLevel& popup : popups_) {
                for (const CImage* box : boxes) {
                    if (!box || popup.width != box->GetWidth() || popup.height != box->GetHeight())
                        continue;
                    question = popup;
                    return true;
                }
            }
            return false;
        })) << "the question before closing";
        const CPoint ok = Middle(skin_.Rect("MessageBox", "LeftPosition"));
        x_.Click(question.x + ok.x, question.y + ok.y);
        x_.MoveTo(0, 0);
    }

    static constexpr CPoint kPromptIconSource{102, 114};
    static constexpr int kPromptIconSize = 47;
    static constexpr CPoint kCountdownBack{168, 122};
    static constexpr int kPlayRowsFrom = 260; // above the countdown box
    static constexpr int kOwnRowTop = 367;    // the own concealed tiles' row
    static constexpr qint64 kRepeatMs = 250;
    // Off the own hand: the point the table takes a click on the dice picture as.
    static constexpr CPoint kTableClick{CPleaseDiceDlg::kClickX, CPleaseDiceDlg::kClickY};

    std::vector<std::pair<CPoint, COLORREF>> tileEdge_;
    const CImage* stuff_ = nullptr;
    const CImage* board_ = nullptr;
    int barHeight_ = 0, chooserHeight_ = 0;
    CPoint barFirst_, chooserFirst_;
    CSize actionButton_;
    PlayCount play_;
    Answer lastAnswer_ = Answer::kDice;
    QElapsedTimer sinceAnswer_;
    int looks_ = 0;
    qint64 lookMs_ = 0;

    QElapsedTimer clock_;
    testsupport::TempDir dir_;
    testsupport::XSession x_;
    testsupport::ProgramSkin skin_;
    QProcess server_, client_;
    std::uint16_t listPort_ = 0;
    std::string shots_;
    QImage shot_;
    CPoint shotOrigin_;
    testsupport::XTopLevel main_;
    std::vector<testsupport::XTopLevel> popups_;
};

TEST_F(ProgramPlays, LogsInSitsDownAndPlaysThreeHandsByClicks) {
    clock_.start();
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartClient());

    // ---- Welcome: the local server listed, the form filled in by keys, the login ----
    ASSERT_NO_FATAL_FAILURE(LogInOnTheWelcomeScreen());

    // ---- Lobby: the tables at their places, a seat of the empty table 4 ----
    ASSERT_NO_FATAL_FAILURE(SitDownAtTheEmptyTable());

    // ---- Waiting room: the own seat drawn, Start ----
    ASSERT_TRUE(WaitFor("waiting_room", [&] {
        return ButtonShown("WaitScreen", "Start") && Colours(WaitSeats::PictureRect(0)) > 8 &&
               Colours(WaitSeats::NameRect(0)) >= 2;
    })) << "the waiting room with the own seat";
    // The other three seats wait empty: the same picture at each, not the own.
    EXPECT_TRUE(SameArea(WaitSeats::PictureRect(1), WaitSeats::PictureRect(2)));
    EXPECT_TRUE(SameArea(WaitSeats::PictureRect(1), WaitSeats::PictureRect(3)));
    EXPECT_FALSE(SameArea(WaitSeats::PictureRect(0), WaitSeats::PictureRect(1)));
    Click(Middle(skin_.Rect("WaitScreen", "StartPosition")));

    ASSERT_TRUE(WaitFor("table", [&] { return ButtonShown("GamesScreen", "Exit"); }))
        << "the game table";

    // ---- Table: three whole hands, then the fourth dealt ----
    ASSERT_NO_FATAL_FAILURE(PlayUntilDealt(4));
    EXPECT_EQ(play_.boards + play_.drawn, 3) << Summary();
    EXPECT_GT(play_.discards, 10) << Summary();
    EXPECT_EQ(play_.unknownPopups, 0) << Summary();

    // ---- Leave: the main window's close button at the table; the program ends ----
    ASSERT_NO_FATAL_FAILURE(CloseMainWindow("exit"));
    ASSERT_TRUE(client_.waitForFinished(5000)) << "the program did not end";
    EXPECT_EQ(client_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client_.exitCode(), 0);

    // The server's own account of the tables: three hands, none played for the program.
    server_.terminate();
    ASSERT_TRUE(server_.waitForFinished(5000));
    const QByteArray summary = server_.readAllStandardOutput();
    EXPECT_TRUE(summary.contains("tables hands 3 timeouts 0 ignored 0")) << summary.toStdString();
}

} // namespace
