#include "app/website_page.h"

#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The text or the markup the view shows once `wanted` holds for it (a
// failure when it never does).
QString shown_when(QWebEngineView* view, bool html, const std::function<bool(const QString&)>& wanted) {
    QString shown;
    const bool seen = QTest::qWaitFor(
        [&] {
            // Shared with the callback, which may come after a wait gave up.
            auto read = std::make_shared<std::optional<QString>>();
            auto take = [read](const QString& text) { *read = text; };
            if (html)
                view->page()->toHtml(take);
            else
                view->page()->toPlainText(take);
            if (!QTest::qWaitFor([&] { return read->has_value(); }, 2000)) return false;
            shown = **read;
            return wanted(shown);
        },
        15000);
    EXPECT_TRUE(seen) << "last shown: " << shown.toStdString();
    return shown;
}

// A local address where nothing listens: the port of a server just closed.
QString closed_address(const QString& rest = "/") {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QString("http://127.0.0.1:%1%2").arg(port).arg(rest);
}

}  // namespace

// The view is made on the first visit and loads web addresses only; a site
// that cannot be reached gives a short Chinese notice naming its address.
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

    const QString address = closed_address();
    page.show_website(address);
    EXPECT_EQ(page.browser(), view);  // one view for the whole run
    const QString text = shown_when(view, false, [](const QString& t) { return t.contains("无法访问网站"); });
    EXPECT_TRUE(text.contains("无法访问网站")) << text.toStdString();
    EXPECT_TRUE(text.contains(address)) << text.toStdString();
}

// The address is shown as text: markup in it stays text.
TEST(WebsitePage, UnreachableNoticeShowsTheAddressAsText) {
    const QString html = website_unreachable_html(QUrl("http://127.0.0.1:9/?q=<b>x</b>&r=\"1\""));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_FALSE(html.contains("&r"));
    EXPECT_TRUE(html.contains("127.0.0.1:9"));

    WebsitePage page;
    page.show_website(closed_address("/?q=%3Cb%3Ex%3C/b%3E&r=1"));
    const QString shown = shown_when(page.browser(), true, [](const QString& t) { return t.contains("无法访问网站"); });
    EXPECT_TRUE(shown.contains("无法访问网站")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("<b>")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("127.0.0.1:")) << shown.toStdString();
}
