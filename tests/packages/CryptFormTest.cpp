// The package encipher tool's window.
#include "common/PackageCipher.h"
#include "packages/CryptUnit.h"
#include "tests/packages/PagesFixture.h"

#include <filesystem>
#include <functional>

using namespace testsupport;

class CryptForm : public PagesFixture {
protected:
    packages::TCryptForm tool;
};

TEST_F(CryptForm, ResetShowsTheMaskedPasswordSetting)
{
    EXPECT_EQ(tool.caption(), "自定义包加解密工具");
    EXPECT_EQ(tool.clientWidth, 450);
    EXPECT_EQ(tool.clientHeight, 260);
    tool.MskEdPassword.setText("1");
    tool.SpBtnShowPassword.click();
    EXPECT_EQ(tool.MskEdPassword.passwordChar(), 0u);
    tool.Show();
    EXPECT_EQ(tool.MskEdPassword.text(), "52963074");
    EXPECT_EQ(tool.MskEdPassword.passwordChar(), U'*');
    EXPECT_FALSE(tool.SpBtnShowPassword.down());
    EXPECT_EQ(tool.EdSrcFile.text(), "双击选择原始文件");
    EXPECT_EQ(tool.BtnExecute.caption(), "执行");
    EXPECT_FALSE(tool.BtnExecute.enabled());
    EXPECT_EQ(ui.shownForms, (std::vector<std::string>{"CryptForm"}));
}

TEST_F(CryptForm, EnciphersAndDeciphersWithThePassword)
{
    const std::string plain = CustomPackageXml("");
    writeFile("pkg.vcp", plain);
    const std::string source = (dir / "pkg.vcp").string();

    ui.fileAnswers = {source};
    tool.EdSrcFileDblClick();
    EXPECT_EQ(tool.BtnExecute.caption(), "加密");
    EXPECT_TRUE(tool.ImgSrcDe.visible());
    EXPECT_TRUE(tool.ImgDstEn.visible());
    // A password that is not eight digits gets a message in the window's
    // language, without repeating the password, and writes nothing.
    for (const char *password : {"1234____", "1234567", "1", "", "123456789", "+1234567", "1234 678"}) {
        ui.errors.clear();
        tool.MskEdPassword.setText(password);
        tool.BtnExecuteClick();
        EXPECT_EQ(ui.errors, std::vector<std::string>{"密码必须是8位数字！"}) << password;
        EXPECT_FALSE(std::filesystem::exists(dir / "pkg.vcp-en")) << password;
    }
    tool.MskEdPassword.setText("12345678");
    tool.BtnExecuteClick();
    EXPECT_EQ(ui.messages.back(), "加密成功！");
    EXPECT_EQ(tool.EdDstFile.text(), source + "-en");
    EXPECT_EQ(readFile("pkg.vcp-en").size(), plain.size() + 24);

    ui.fileAnswers = {source + "-en"};
    tool.EdSrcFileDblClick();
    EXPECT_EQ(tool.BtnExecute.caption(), "解密");
    EXPECT_EQ(tool.MskEdPassword.text(), "12345678") << "the password stays";
    tool.MskEdPassword.setText("87654321");
    tool.BtnExecuteClick();
    EXPECT_EQ(ui.messages.back(), "密码错误，解密失败！");
    EXPECT_EQ(tool.EdDstFile.text(), "") << "a failed run names no result";
    EXPECT_FALSE(std::filesystem::exists(dir / "pkg.vcp-en-de"));
    // Deciphering asks for the eight digits too.
    ui.errors.clear();
    tool.MskEdPassword.setText("1234567");
    tool.BtnExecuteClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"密码必须是8位数字！"});
    EXPECT_FALSE(std::filesystem::exists(dir / "pkg.vcp-en-de"));

    tool.MskEdPassword.setText("12345678");
    tool.BtnExecuteClick();
    EXPECT_EQ(ui.messages.back(), "解密成功！");
    EXPECT_EQ(readFile("pkg.vcp-en-de"), plain);

    ui.fileAnswers = {(dir / "copy.vcp").string()};
    tool.EdDstFileDblClick();
    EXPECT_EQ(readFile("copy.vcp"), plain);
    EXPECT_EQ(tool.EdDstFile.text(), (dir / "copy.vcp").string());

    // A result that cannot be written is reported with the reason and not named.
    std::filesystem::create_directory(dir / "copy.vcp-en");
    ui.fileAnswers = {(dir / "copy.vcp").string()};
    tool.EdSrcFileDblClick();
    tool.BtnExecuteClick();
    EXPECT_EQ(ui.errors.back(), "无法写入文件 " + (dir / "copy.vcp-en").string() + "：不是普通文件");
    EXPECT_EQ(tool.EdDstFile.text(), "");
}

// The tool never writes over its source: a result whose name is the source
// itself (a link to it, a second hard link of it) is refused with a message
// naming both, whether it enciphers, deciphers or copies the result, and
// the source keeps its bytes. A link at the result's name to another file
// is replaced by the result, the other file left as it was; a result that
// is there already is replaced.
TEST_F(CryptForm, NeverWritesOverItsSource)
{
    namespace fs = std::filesystem;
    const std::string plain = CustomPackageXml("");
    const std::string source = (dir / "pkg.vcp").string(), result = source + "-en";
    const struct {
        const char *what;
        std::function<void()> make;  // what is at the result's name
        bool refused;
    } cases[] = {
        {"a link to the source", [&] { fs::create_symlink("pkg.vcp", result); }, true},
        {"a link to the source by its whole path", [&] { fs::create_symlink(source, result); }, true},
        {"a second hard link of the source", [&] { fs::create_hard_link(source, result); }, true},
        {"a link to another file",
         [&] {
             writeFile("other.vcp", "other");
             fs::create_symlink("other.vcp", result);
         },
         false},
        {"a file", [&] { writeFile("pkg.vcp-en", "an earlier result"); }, false},
        {"nothing", [] {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(result);
        fs::remove(dir / "other.vcp");
        writeFile("pkg.vcp", plain);
        c.make();
        ui.errors.clear();
        ui.messages.clear();
        ui.fileAnswers = {source};
        tool.EdSrcFileDblClick();
        tool.MskEdPassword.setText("12345678");
        tool.BtnExecuteClick();
        EXPECT_EQ(readFile("pkg.vcp"), plain);
        if (c.refused) {
            EXPECT_EQ(ui.errors, std::vector<std::string>{"无法写入文件 " + result + "：它就是原始文件 " + source});
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(tool.EdDstFile.text(), "");
            continue;
        }
        EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        EXPECT_EQ(ui.messages, std::vector<std::string>{"加密成功！"});
        EXPECT_EQ(tool.EdDstFile.text(), result);
        EXPECT_FALSE(fs::is_symlink(result));
        EXPECT_EQ(readFile("pkg.vcp-en").size(), plain.size() + 24);
        if (fs::exists(dir / "other.vcp")) {
            EXPECT_EQ(readFile("other.vcp"), "other");
        }
    }

    // Deciphering, and copying the result elsewhere, keep the same rule.
    const std::string enciphered = readFile("pkg.vcp-en");
    fs::create_symlink("pkg.vcp-en", result + "-de");
    ui.errors.clear();
    ui.fileAnswers = {result};
    tool.EdSrcFileDblClick();
    tool.BtnExecuteClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法写入文件 " + result + "-de：它就是原始文件 " + result});
    EXPECT_EQ(readFile("pkg.vcp-en"), enciphered);
    fs::remove(result + "-de");
    tool.BtnExecuteClick();
    EXPECT_EQ(readFile("pkg.vcp-en-de"), plain);
    ui.errors.clear();
    ui.fileAnswers = {result};
    tool.EdDstFileDblClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法写入文件 " + result + "：它就是原始文件 " + result});
    EXPECT_EQ(readFile("pkg.vcp-en"), enciphered);
    EXPECT_EQ(tool.EdDstFile.text(), result + "-de");
}
