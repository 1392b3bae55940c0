/*
 * Drives the share editor and the friend-share panel inside the real scene, with the controller
 * answering their buttons over scripted accounts. Text goes in through the editors' text views,
 * and the tests check the word counter, the share button and the uploads recorded by the accounts.
 * ShareUploadTest swaps the scripted accounts for real ones pointed at a local test server, so the
 * multipart body actually posted can be read back. Each test opens an editor through the scene
 * first, then acts on the view that editor() returns.
 */
#include "SocialFeatureSupport.h"
#include "SocialTestSupport.h"

#include "social/FollowViews.h"
#include "social/FriendShareView.h"

#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "model/XMLInfo.h"
#include "social/ShareView.h"
#include "social/SocialAccounts.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Builds multi-byte test strings; for example, repeated("字", 140) gives 140 characters but 420
// UTF-8 bytes, which keeps character count apart from byte count.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The share editor in the real scene, its buttons handled by the controller
// over scripted accounts.
struct ShareViewTest : socialtest::SocialFeatureTest {
    void SetUp() override {
        SocialFeatureTest::SetUp();
        registerFollowViews();
        // The values listed here are part of what the controller setup needs before any editor
        // opens.
        game->toController = {59, 60, 79};
        // The controller reads the editor from the real scene and closes it there.
        ControllerSetup setup = ControllerSetup::current();
        // Without this the controller would look for the editor in a different main view and could
        // not close it after a share.
        setup.mainView = scene.get();
        ControllerSetup::install(std::move(setup));
    }
    // Returns null when no share view is open or the open one is not a ShareView, so each test
    // asserts on it first.
    std::shared_ptr<ShareView> editor() { return std::dynamic_pointer_cast<ShareView>(scene->shareView()); }
    void open(const std::string& text, int type) {
        scene->showShareViewWithUploadImage(ImageCache::loadNamed("qy_weibo_shareImage.png"), text, type);
    }
};

// Latin letters count half and Chinese characters count whole, with halves rounded up. For
// example, 281 letters give 140.5, shown as 141, and "字a字" gives 1 + 0.5 + 1 = 2.5, shown as 3.
TEST_F(ShareViewTest, TheCounterWeighsChineseFullAndOtherUnitsHalf) {
    struct Case {
        const char* name;
        std::string text;
        int length;
        bool red, enabled;
    };
    // Each row gives the expected count, whether the label is red (over 140) and whether sharing
    // is allowed. Empty text counts 0 yet still disables the button.
    const Case cases[] = {
        {"280 Latin letters", std::string(280, 'a'), 140, false, true},
        {"281 Latin letters", std::string(281, 'a'), 141, true, false},
        {"140 Chinese characters", repeated("字", 140), 140, false, true},
        {"141 Chinese characters", repeated("字", 141), 141, true, false},
        {"empty", "", 0, false, false},
        {"one Latin letter", "a", 1, false, true},
        {"one character outside the BMP", "😀", 1, false, true},
        {"Chinese and Latin mixed", "字a字", 3, false, true},
    };
    // One editor is reused for every case; setEditText replaces the text, so no case depends on
    // the one before.
    open("", 1);
    auto view = editor();
    ASSERT_TRUE(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared counting function and the label must agree, so the counter cannot drift from
        // what the check uses.
        EXPECT_EQ(sharecount::textLength(c.text), c.length);
        view->setEditText(c.text);
        EXPECT_EQ(view->wordCountLabel()->text(), std::to_string(c.length) + "/140");
        EXPECT_EQ(view->wordCountLabel()->textColor().r > 0.8, c.red); // red, else dark grey
        EXPECT_EQ(view->shareButton()->isEnabled(), c.enabled);
        // The share button must still be the view tagged 10 after every text change.
        EXPECT_EQ(view->viewWithTag(10), view->shareButton());
    }
}

TEST_F(ShareViewTest, TypingRecountsAndOnlyOneEditorOpens) {
    open(std::string(140, 'a'), 2);
    auto first = editor();
    ASSERT_TRUE(first);
    first->textView()->becomeFirstResponder();
    // 140 letters count 70 and 71 Chinese characters add 71, so the total is 141. That is one over
    // the limit, so the label turns red and the button is disabled.
    first->textView()->insertText(repeated("字", 71));
    EXPECT_EQ(first->wordCountLabel()->text(), "141/140");
    EXPECT_FALSE(first->shareButton()->isEnabled());
    // Advancing time first lets animations finish before the optional screenshot is drawn.
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/share-editor.png");

    // A second open while the editor is showing must reuse it. Both the new text and the new type
    // are ignored, as the next two checks show.
    open("another", 3);
    EXPECT_EQ(editor(), first);
    EXPECT_EQ(first->textView()->text(), std::string(140, 'a') + repeated("字", 71));
}

TEST_F(ShareViewTest, ShareSendsTheEditedTextOrStartsTheLogin) {
    // Only type 2 is logged in, so only the first share is posted.
    accounts.loggedIn.insert(2);
    open("预备的文字", 2);
    auto view = editor();
    ASSERT_TRUE(view);
    view->textView()->becomeFirstResponder();
    view->textView()->insertText(" 改过");
    // The click goes through the button's btnInfo, the same path a real tap takes through the
    // controller.
    view->onClick(view->shareButton()->btnInfo());
    // The upload and the editor's close both wait on the run loop.
    ASSERT_TRUE(settle());
    EXPECT_EQ(accounts.uploads, (std::vector<std::pair<int, std::string>>{{2, "预备的文字 改过"}}));
    EXPECT_FALSE(scene->shareView());
    EXPECT_FALSE(view->superview());
    // The editor's picture goes up as a file in Documents.
    ASSERT_EQ(accounts.uploadImages, std::vector<std::string>{MainView::kShareImageFile});
    ui::ImagePtr posted = ui::Image::fromFile(QYGlobal::fileApendDocuments(MainView::kShareImageFile));
    ASSERT_TRUE(posted);
    ui::ImagePtr shown = view->uploadImage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(posted->pixelWidth(), shown->pixelWidth());
    EXPECT_EQ(posted->pixelHeight(), shown->pixelHeight());

    // Type 3 is not logged in, so the share starts that login instead of posting. The upload count
    // stays at 1.
    open("text", 3);
    editor()->onClick(editor()->shareButton()->btnInfo());
    ASSERT_TRUE(settle());
    EXPECT_EQ(accounts.calls.back(), "logIn 3");
    EXPECT_EQ(accounts.uploads.size(), 1u);

    // Logged out of Sina Weibo: its login starts, nothing is posted.
    accounts.login = paneltest::ScriptedSocial::Outcome::Never;
    open("text", 1);
    editor()->onClick(editor()->shareButton()->btnInfo());
    ASSERT_TRUE(settle());
    EXPECT_EQ(accounts.calls.back(), "logIn 1");
    EXPECT_EQ(accounts.uploads.size(), 1u);
    EXPECT_FALSE(scene->shareView());

    // Cancel closes the editor and sends nothing.
    open("text", 1);
    editor()->onClick(editor()->cancelButton()->btnInfo());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(scene->shareView());
    EXPECT_EQ(accounts.uploads.size(), 1u);
}

// The friend-share panel's prepared text names the friend (and on Renren the
// friend's id) before a share text and the share link with that text's id.
TEST_F(ShareViewTest, FriendShareTextAndItsEditedPost) {
    // With the random source fixed at 0, the prepared text is expected to be content 101 with link
    // title=101. The hook is reset at the end of the test.
    GameConvert::setWeiboRandom([] { return 0; });
    const std::string content = XMLInfo::getContent(101);
    const std::string link =
        ControllerSetup::current().settings.gameHost() + "/www/qiyuntower.php?title=101&image=1";
    struct Case {
        int type;
        std::string text;
    };
    const Case cases[] = {
        {1, "@小明 " + content + " " + link},
        {2, "@小明 " + content + " " + link},
        {3, "@小明(4455) " + content + " " + link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Type 3 adds the friend's id in brackets after the name; types 1 and 2 give the name
        // alone.
        GameConvert::getInstance().shareWeiboPlayer("小明", 1, c.type, "4455");
        auto panel = std::dynamic_pointer_cast<FriendShareView>(scene->getViewWithTag(2030));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->textView()->text(), c.text);
        EXPECT_EQ(panel->shareString(), c.text);
        // Only one screenshot of the panel is taken, on the first pass.
        if (c.type == 1) {
            host->advance(0.5);
            host->render();
            if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
                host->compositor().writePng(std::string(dir) + "/panel-friend-share.png");
        }
        panel->textView()->becomeFirstResponder();
        panel->textView()->insertText("!");
        // The edited text, with its added "!", is what gets posted, not the prepared shareString.
        panel->share();
        ASSERT_TRUE(settle());
        EXPECT_FALSE(panel->superview());
        ASSERT_FALSE(accounts.uploads.empty());
        EXPECT_EQ(accounts.uploads.back(), (std::pair<int, std::string>{c.type, c.text + "!"}));
        // The panel's picture is the game's art; it goes up as a Documents file.
        EXPECT_EQ(accounts.uploadImages.back(), MainView::kShareImageFile);
    }

    // Skip closes the panel without posting, so the count stays at the three posts made by the
    // loop.
    GameConvert::getInstance().shareWeiboPlayer("小明", 1, 2, "4455");
    auto panel = std::dynamic_pointer_cast<FriendShareView>(scene->getViewWithTag(2030));
    ASSERT_TRUE(panel);
    panel->skip();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(scene->getViewWithTag(2030));
    EXPECT_EQ(accounts.uploads.size(), 3u);
    GameConvert::setWeiboRandom(nullptr);
}

// The editors over the player's real accounts, logged in to Sina Weibo and
// Tencent Weibo, whose uploads reach the networks' test server.
struct ShareUploadTest : ShareViewTest {
    // Both real accounts get sessions that run for another hour on the run loop's clock. This way
    // a share posts at once instead of prompting a login.
    void SetUp() override {
        ShareViewTest::SetUp();
        ASSERT_TRUE(networks.start());
        realAccounts =
            std::make_unique<SocialAccounts>(networks.context(host->runLoop(), dirs.home() / "Documents"));
        double later = host->runLoop().clock().now() + 3600;
        realAccounts->sina().sinaweibo().setSession({"AT", "", "1001", "", later});
        realAccounts->tencent().wbEngine().setSession({"AT-TC", "", "OPENID-ME", "me", later});
        realServices = std::make_unique<GameSocialServices>(realAccounts.get());
        ControllerSetup setup = ControllerSetup::current();
        // Shares made through the controller now go to the real accounts, and so out to the test
        // server.
        setup.social = realServices.get();
        ControllerSetup::install(std::move(setup));
    }
    // The picture the game wrote for the post, as its PNG bytes, once in
    // its file (written off the main thread).
    std::string sharePictureFile() {
        // The picture is written on the file queue, so the test waits for the queue to go idle
        // before reading a finished file. If the file is missing, the empty string makes the
        // comparison fail.
        EXPECT_TRUE(waitUntil([] { return !FileWriteQueue::getInstance().isWriting(); }));
        std::string path = QYGlobal::fileApendDocuments(MainView::kShareImageFile);
        return platform::AtomicFile::readFile(path).value_or("");
    }

    SocialNetworks networks;
    std::unique_ptr<SocialAccounts> realAccounts;
    std::unique_ptr<GameSocialServices> realServices;
};

TEST_F(ShareUploadTest, TheEditedTextAndTheEditorsPicturePostToSinaWeibo) {
    networks.server.serve("/sina/statuses/upload.json", json(R"({"id":1})"));
    open("预备的文字", 1);
    auto view = editor();
    ASSERT_TRUE(view);
    ui::ImagePtr shown = view->uploadImage();
    ASSERT_TRUE(shown);
    view->textView()->becomeFirstResponder();
    view->textView()->insertText(" 改过😀😀");
    // One backspace removes the whole emoji. Only one of the two 😀 reaches the posted status.
    view->textView()->deleteBackward(); // one whole character outside the BMP goes
    // Characters that mean something in form and URL encoding must arrive unchanged in the status
    // part.
    view->textView()->insertText(" a&b=c+d%20\"塔\"");
    view->onClick(view->shareButton()->btnInfo());
    EXPECT_FALSE(scene->shareView());
    ASSERT_TRUE(waitUntil([&] { return networks.host.shares.size() == 1; }));

    auto sent = networks.server.requestsFor("/sina/statuses/upload.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].part("status"), "预备的文字 改过😀 a&b=c+d%20\"塔\"");
    const std::string pic = sent[0].part("pic").value_or("");
    // The posted picture must be byte-for-byte the file the game wrote to Documents.
    EXPECT_EQ(pic, sharePictureFile());
    ui::ImagePtr posted = ui::Image::fromPngData(pic);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->pixelWidth(), shown->pixelWidth());
    EXPECT_EQ(posted->pixelHeight(), shown->pixelHeight());
    // Exactly one share of type 1 is reported, and no notice is shown.
    EXPECT_EQ(networks.host.shares, std::vector<int>{1});
    EXPECT_TRUE(networks.host.notices.empty());
}

TEST_F(ShareUploadTest, TheFriendSharesEditedPostReachesTencentWeibo) {
    networks.server.serve("/tencent/t/add_pic", json(R"({"ret":0})"));
    GameConvert::setWeiboRandom([] { return 0; });
    GameConvert::getInstance().shareWeiboPlayer("小明", 1, 2, "4455");
    // The hook is cleared as soon as the text is prepared, so nothing after this depends on it.
    GameConvert::setWeiboRandom(nullptr);
    auto panel = std::dynamic_pointer_cast<FriendShareView>(scene->getViewWithTag(2030));
    ASSERT_TRUE(panel);
    const std::string prepared = panel->textView()->text();
    panel->textView()->becomeFirstResponder();
    panel->textView()->insertText(" 加油😀");
    panel->share();
    ASSERT_TRUE(waitUntil([&] { return networks.host.shares.size() == 1; }));

    auto sent = networks.server.requestsFor("/tencent/t/add_pic");
    ASSERT_EQ(sent.size(), 1u);
    // Whatever the prepared text is, the posted content is that text plus the typed suffix.
    EXPECT_EQ(sent[0].part("content"), prepared + " 加油😀");
    const std::string pic = sent[0].part("pic").value_or("");
    EXPECT_EQ(pic, sharePictureFile());
    EXPECT_TRUE(ui::Image::fromPngData(pic));
}

} // namespace
