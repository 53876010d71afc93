#include "app/website_page.h"
#include "model/login_state.h"

#include "platform/ui/seams.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <unistd.h>

WebsitePage::WebsitePage(QWidget* parent) : QWidget(parent) {
    setObjectName("WebsitePage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebsitePage::show_website(const QString& url) {
    if (!browser_) {
        // The engine's sandbox refuses to start as root; it then runs without.
        if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
        browser_ = new QWebEngineView(this);
        browser_->setObjectName("WebsiteBrowser");
        layout()->addWidget(browser_);
    }
    if (ui::is_web_address(url)) browser_->load(QUrl(url.trimmed()));
}

void WebsitePage::enter_page() {
    show_website(g_connection_settings.website_url);
}
