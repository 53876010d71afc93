#include "app/website_page.h"
#include "model/login_state.h"

#include "platform/ui/seams.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

QString website_unreachable_html(const QUrl& address) {
    // The address comes from the settings or from a link of the site: it is
    // shown as text, never read as markup.
    const QString shown = address.toDisplayString().toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>无法访问网站</title></head>"
                          "<body style=\"font-family: sans-serif; margin: 40px;\">"
                          "<h2>无法访问网站</h2>"
                          "<p>无法连接到 %1 ，请检查网络连接后再试。</p>"
                          "</body></html>")
        .arg(shown);
}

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
        // Without a network the engine would show its own English error
        // page; a site that answers with an error page of its own keeps it.
        connect(browser_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
            const auto domain = info.errorDomain();
            if (domain != QWebEngineLoadingInfo::ConnectionErrorDomain &&
                domain != QWebEngineLoadingInfo::DnsErrorDomain)
                return;
            browser_->setHtml(website_unreachable_html(info.url()));
        });
    }
    if (ui::is_web_address(url)) browser_->load(QUrl(url.trimmed()));
}

void WebsitePage::enter_page() {
    show_website(g_connection_settings.website_url);
}
