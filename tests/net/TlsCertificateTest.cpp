// The certificate made for the user: kept private, loaded again unchanged, replaced when damaged; and the owner's
// own certificate refused when its key does not match.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "net/TlsCertificate.h"

namespace fs = std::filesystem;

TEST(TlsCertificate, MadeOnFirstUseKeptPrivateAndReplacedWhenDamaged) {
    fs::path dir = fs::temp_directory_path() / ("velkaro-cert-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string path = (dir / "velkaro" / "ftps.pem").string();

    auto made = TlsCertificate::loadOrCreate(path);
    ASSERT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(std::regex_match(made->fingerprint(), std::regex("([0-9A-F]{2}:){31}[0-9A-F]{2}")));
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_TRUE(file);
    std::unique_ptr<X509, decltype(&X509_free)> saved(PEM_read_X509(file, nullptr, nullptr, nullptr), X509_free);
    std::fclose(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(X509_check_host(saved.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(saved.get(), "127.0.0.1", 0), 1);
    time_t tenYears = std::time(nullptr) + 3650L * 86400;
    EXPECT_GT(made->notAfter(), tenYears);

    struct Row {
        const char* what;
        std::string content;  // written over the file first; empty: left as it is
        mode_t fileMode, folderMode;  // set first; the program's own file and folder end up private
        bool same;            // the certificate loaded is the one made above
    } rows[] = {
        {"kept as it is", "", 0600, 0700, true},
        {"readable by others, in a folder anyone may write", "", 0644, 0777, true},
        {"cut short", "-----BEGIN PRIVATE KEY-----\nMIGH", 0600, 0755, false},
        {"empty", "\n", 0600, 0700, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.content.empty()) std::ofstream(path, std::ios::trunc) << row.content;
        ::chmod(path.c_str(), row.fileMode);
        ::chmod((dir / "velkaro").c_str(), row.folderMode);
        auto again = TlsCertificate::loadOrCreate(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->fingerprint() == made->fingerprint(), row.same);
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat((dir / "velkaro").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 022, 0u);
    }

    // The owner's certificate with another certificate's key is refused, naming the file.
    auto other = TlsCertificate::generate();
    ASSERT_TRUE(other);
    std::string keyOnly = (dir / "other.pem").string();
    ASSERT_TRUE(TlsCertificate::loadOrCreate(keyOnly));
    Error err;
    EXPECT_FALSE(TlsCertificate::fromFiles(path, keyOnly, &err));
    EXPECT_NE(err.localizedDescription.find(path), std::string::npos) << err.localizedDescription;
    EXPECT_TRUE(TlsCertificate::fromFiles(path, path, &err));
    // A key the owner names is theirs to mend: one that others may read is refused, naming the file, not changed.
    for (mode_t mode : {0640, 0604}) {
        ::chmod(path.c_str(), mode);
        EXPECT_FALSE(TlsCertificate::fromFiles(path, path, &err));
        EXPECT_NE(err.localizedDescription.find(path + ": the private key may be read by others"), std::string::npos)
            << err.localizedDescription;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    fs::remove_all(dir);
}
