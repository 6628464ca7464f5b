#include "MarviskKit/Session/KeychainAccess.h"

#include <qcorosignal.h>

#include <memory>

namespace mvk {

Q_LOGGING_CATEGORY(lcKeychain, "ai.marvisk.Keychain")

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using JobHandle = std::unique_ptr<QKeychain::Job, DeleteLater>;

// Starts the job and waits for it. The job is ours (no auto-delete), so it is still
// alive when the queued `finished` delivery resumes us, whether the backend answered
// at once or later.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    co_return job->error();
}

} // namespace

namespace keychain {

QCoro::Task<KeychainResult> read(QString service, QString account)
{
    JobHandle job(new QKeychain::ReadPasswordJob(service));
    job->setKey(account);
    KeychainResult result;
    result.error = co_await runJob(job.get());
    if (result.ok())
        result.data = static_cast<QKeychain::ReadPasswordJob *>(job.get())->binaryData();
    co_return result;
}

QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data)
{
    auto *writeJob = new QKeychain::WritePasswordJob(service);
    JobHandle job(writeJob);
    job->setKey(account);
    writeJob->setBinaryData(data);
    KeychainResult result;
    result.error = co_await runJob(job.get());
    co_return result;
}

QCoro::Task<KeychainResult> remove(QString service, QString account)
{
    JobHandle job(new QKeychain::DeletePasswordJob(service));
    job->setKey(account);
    KeychainResult result;
    result.error = co_await runJob(job.get());
    co_return result;
}

} // namespace keychain
} // namespace mvk
