#pragma once

#include "../account/account_fixture.h"
#include "../cloud/fake_storage.h"
#include "platform/file_dialogs.h"
#include "platform/url_launcher.h"
#include "shell/navigator.h"
#include "provider/vendor_app_config_page.h"
#include "provider/vendor_pages.h"
#include "provider/vendor_widgets.h"

#include <QFile>
#include <QPushButton>

namespace orv::test {

/// The account fixture with the vendor pages installed, object storage behind the upload client, the file
/// picker answered by the test and opened addresses recorded. Signs in as an administrator.
class VendorTest : public AccountTest
{
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        ASSERT_TRUE(files.isValid());
        UploadUtil::setSettings(storage.settings());
        UploadUtil::resetToken();
        VendorPages::install();
        VendorAppConfigPage::resetCatalogue();
        UrlLauncher::setOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        signIn("admin@example.com", kAdminRoleId);
    }

    void TearDown() override
    {
        FileDialogs::clearQueuedAnswers();
        UrlLauncher::setOpener({});
        UploadUtil::setSettings(UploadSettings{});
        UploadUtil::resetToken();
        VendorAppConfigPage::resetCatalogue();
        AccountTest::TearDown();
    }

    /// A picture file of `size` bytes in the test's folder.
    QString pictureFile(const QString& name, qint64 size)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = tinyPng();
        if (bytes.size() < size)
            bytes.append(QByteArray(size - bytes.size(), '\0'));
        else
            bytes.truncate(size);
        file.write(bytes);
        return path;
    }

    /// The next file picker answers `path`; an empty text cancels it.
    static void pickNext(const QString& path)
    {
        FileDialogs::queueAnswer(path.isEmpty() ? QStringList() : QStringList{path});
    }

    /// Pushes the route's page over the window as the pages do, and waits until it shows.
    QWidget* push(const char* route, const QVariantMap& arguments = {})
    {
        const DialogHandle handle = Navigator::pushNamed(&window, QLatin1String(route), arguments);
        lastResult = handle.result;
        QWidget* page = nullptr;
        EXPECT_TRUE(test::waitFor([&] {
            for (ModalLayer* layer : layers()) {
                for (QWidget* child : layer->findChildren<QWidget*>()) {
                    if (Router::routeName(child) == QLatin1String(route) && child->isVisible())
                        page = child;
                }
            }
            return page != nullptr;
        }));
        dropToast();
        return page;
    }

    /// Waits until the named widget shows; null after the time-out.
    template <typename T = QWidget>
    T* waitFind(const QString& name, int timeoutMs = 8000)
    {
        T* found = nullptr;
        test::waitFor([&] { return (found = find<T>(name)) != nullptr; }, timeoutMs);
        return found;
    }

    /// The requests that reached `apiPath`.
    [[nodiscard]] QList<FakeRequest> requestsTo(const QString& apiPath) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest& request : cloud.requests()) {
            if (request.path == QStringLiteral("/label/") + apiPath)
                found << request;
        }
        return found;
    }

    bool waitForRequestTo(const QString& apiPath, int count = 1)
    {
        return test::waitFor([&] { return requestsTo(apiPath).size() >= count; }, 8000);
    }

    bool waitForToast(const QString& text)
    {
        return test::waitFor([&] { return toastText() == text; }, 8000);
    }

    static Json vendorJson(const char* id, const char* name, Json labels = Json::array(), bool locked = false)
    {
        return Json{{"vendorId", id},
                    {"name", name},
                    {"logo", "https://cdn.example.com/logo.png"},
                    {"region", "DE"},
                    {"hotline", "400-1"},
                    {"admin", "boss@example.com"},
                    {"featureLabels", std::move(labels)},
                    {"isActive", true},
                    {"isLock", locked}};
    }

    QTemporaryDir files;
    FakeStorage storage;
    QStringList opened;
    QFuture<QVariant> lastResult;
};

} // namespace orv::test
