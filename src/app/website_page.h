#pragma once

#include <QWidget>

class QUrl;
class QWebEngineView;

// The page shown in place of the site when it cannot be reached: a short
// Chinese notice that names the address.
QString website_unreachable_html(const QUrl& address);

// The association's website in an embedded view.
// The view is made on the first visit, so that the web engine starts only
// for users who look at the site.
class WebsitePage : public QWidget {
    Q_OBJECT
public:
    explicit WebsitePage(QWidget* parent = nullptr);

    // What every entry of the page does: the view pointed at the website of the settings.
    void enter_page();

    // WebsiteBrowser; null until the page is first shown.
    QWebEngineView* browser() const { return browser_; }

    // Points the view at the address; only an absolute http or https
    // address is loaded.
    void show_website(const QString& url);

private:
    QWebEngineView* browser_ = nullptr;
};
