#pragma once

#include "cloud/cloud_environment.h"
#include "cloud/cloud_session.h"
#include "cloud/http_manager.h"
#include "fake_cloud.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace orv {

/// Headers the tests can set; translated texts read "tr:" + key so messages show which key they came from.
class TestEnvironment : public CloudEnvironment
{
public:
    QString language = QStringLiteral("en");
    QString regionValue = QStringLiteral("DE");
    std::optional<QString> vendor;
    bool network = true;
    std::optional<QString> app = QStringLiteral("test-app-id");

    QString httpLanguage() const override { return language; }

    QString region() const override { return regionValue; }

    std::optional<QString> vendorId() const override { return vendor; }

    bool networkUp() const override { return network; }

    QString translate(const QString& key) const override { return QStringLiteral("tr:") + key; }

    std::optional<QString> appId() const override { return app; }

    bool productBuild() const override { return false; }
};

/// A small PNG picture, as a file server sends it.
inline QByteArray tinyPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Points the cloud client at `cloud` with the test environment, and generous time-outs so a loaded
/// machine never turns a good request into a time-out.
inline void useFakeCloud(const FakeCloud& cloud)
{
    CloudEnv::install(std::make_unique<TestEnvironment>());
    HttpSettings settings;
    settings.baseUrl = cloud.url(QStringLiteral("/label/"));
    settings.connectTimeoutMs = 5000;
    settings.receiveTimeoutMs = 5000;
    HttpManager::getInstance().setSettings(settings);
}

/// What one API call ended in.
struct Outcome
{
    int successCalls = 0;
    int errorCalls = 0;
    nlohmann::ordered_json data;
    int code = 0;
    QString message;

    [[nodiscard]] HttpManager::OnData onData()
    {
        return [this](const nlohmann::ordered_json& payload) {
            ++successCalls;
            data = payload;
            return true;
        };
    }

    [[nodiscard]] HttpManager::OnError onError()
    {
        return [this](int errorCode, const QString& text) {
            ++errorCalls;
            code = errorCode;
            message = text;
        };
    }

    [[nodiscard]] bool done() const { return successCalls + errorCalls > 0; }
};

/// A fake service at the client's base address "https://localhost:port/label/", a test
/// environment and a captured request log.
class CloudTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FakeCloud::trustTestCertificate(); }

    void SetUp() override
    {
        auto environment = std::make_unique<TestEnvironment>();
        env = environment.get();
        CloudEnv::install(std::move(environment));
        HttpSettings settings;
        settings.baseUrl = cloud.url(QStringLiteral("/label/"));
        // Generous, so a loaded machine never turns a good request into a time-out; tests of time-outs
        // shorten them.
        settings.connectTimeoutMs = 5000;
        settings.receiveTimeoutMs = 5000;
        http().setSettings(settings);
        http().setLogSink([this](const QString& line) { logLines << line; });
        CloudSession::instance().setUser(std::nullopt);
    }

    void TearDown() override
    {
        http().setLogSink({});
        CloudEnv::install(nullptr);
        CloudSession::instance().setUser(std::nullopt);
    }

    static HttpManager& http() { return HttpManager::getInstance(); }

    static void shortTimeOuts()
    {
        HttpSettings settings = http().settings();
        settings.connectTimeoutMs = 300;
        settings.receiveTimeoutMs = 300;
        http().setSettings(settings);
    }

    /// The one request the service received, or a failure.
    [[nodiscard]] FakeRequest onlyRequest() const
    {
        EXPECT_EQ(cloud.requests().size(), 1);
        return cloud.requests().value(0);
    }

    /// Waits for the call, checks the one request the service saw (method, path under "/label/") and
    /// forgets it, so the next call starts afresh.
    FakeRequest expectRequest(const QFuture<HttpResponse>& future, const char* method, const QString& apiPath)
    {
        EXPECT_TRUE(waitFor(future));
        const FakeRequest request = onlyRequest();
        EXPECT_EQ(request.method, method);
        EXPECT_EQ(request.path, QStringLiteral("/label/") + apiPath);
        cloud.clearRequests();
        return request;
    }

    FakeCloud cloud;
    TestEnvironment* env = nullptr;
    QStringList logLines;
};

} // namespace orv
