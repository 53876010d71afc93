#include "app/website_page.h"

#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

// The view is made on the first visit and loads web addresses only.
TEST(WebsitePage, ViewIsMadeOnTheFirstVisitAndLoadsOnlyWebAddresses) {
    WebsitePage page;
    EXPECT_EQ(page.browser(), nullptr);
    EXPECT_EQ(page.findChild<QWebEngineView*>(), nullptr);

    page.show_website("file:///etc/passwd");
    QWebEngineView* view = page.browser();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "WebsiteBrowser");
    EXPECT_TRUE(view->url().isEmpty());
    page.show_website("javascript:alert(1)");
    EXPECT_TRUE(view->url().isEmpty());

    page.show_website("http://127.0.0.1:9/");
    EXPECT_EQ(page.browser(), view);  // one view for the whole run
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->url() == QUrl("http://127.0.0.1:9/"); }, 10000));
}
