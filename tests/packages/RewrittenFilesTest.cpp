// Package files and values files that another program rewrites in place
// (same size, not cut short) while the package pages read them: each read
// takes one version whole, or refuses the file and says so.
#include "common/TextCodec.h"
#include "tests/packages/PagesFixture.h"
#include "tests/support/FileReadSeam.h"

using namespace testsupport;

namespace {

std::string Effect(int n, const std::string &name)
{
    return "<SkillEffectItem><SkillEffectIndex>" + std::to_string(n) + "</SkillEffectIndex><SkillEffectName>" + name +
           "</SkillEffectName><Codes></Codes><Params>" + NumberParam("p", "600000", 4, n) +
           "</Params></SkillEffectItem>";
}

// Two versions of one effect package, of the same size: every number of the
// one is 1111 or 3333, of the other 2222 or 4444, so that a mix shows as a
// number of neither ("1122").
const std::string EffectsOld = EffectPackageXml(Effect(1111, "甲") + Effect(3333, "乙"));
const std::string EffectsNew = EffectPackageXml(Effect(2222, "丙") + Effect(4444, "丁"));

std::vector<std::string> Captions(const forms::ListView &list)
{
    std::vector<std::string> out;
    for (int r = 0; r < list.count(); ++r)
        out.push_back(list.item(r).Caption);
    return out;
}

std::string Item(const std::string &caption, int value)
{
    return "<CustomModifyItem><Caption>" + caption + "</Caption><Enabled>true</Enabled><Codes></Codes><Params>" +
           NumberParam("p", "600000", 4, value) + "</Params></CustomModifyItem>";
}

const std::string PackageOld = CustomPackageXml(Item("aaaa", 1111) + Item("bbbb", 3333));
const std::string PackageNew = CustomPackageXml(Item("cccc", 2222) + Item("dddd", 4444));

const std::string KeptChanging = "在读取期间一直在改动（等了 5 秒）";

}  // namespace

class RewrittenFiles : public PagesFixture {
protected:
    // Rewrites `file` in place once `at` bytes of a read of it are read:
    // once (`always` false) or at every read, with the two versions in turn.
    void rewriteDuringReads(FileReadSeam &seam, const std::string &file, const std::string &other, bool always,
                            std::uint64_t at = 4)
    {
        const std::string path = (dir / file).string();
        const std::string first = readFile(file);
        seam.afterPiece = [&seam, path, first, other, always, at, count = 0](const std::string &read,
                                                                                std::uint64_t bytes) mutable {
            if (read == path && bytes == at && (always || count == 0))
                seam.rewrite(path, ++count % 2 ? other : first);
        };
    }
};

TEST_F(RewrittenFiles, TheEffectReloadTakesOneVersionWholeOrRefusesThePackageSayingWhy)
{
    writeFile("effect-conf/OriginalEffect.vcp", EffectsOld);
    writeFile("effect-conf/AdditionalEffect.vcp", EffectPackageXml(""));
    writeFile("effect-conf/CustomizeEffect.vcp", EffectPackageXml(""));
    ASSERT_EQ(EffectsOld.size(), EffectsNew.size());
    const std::string original = (dir / "effect-conf" / "OriginalEffect.vcp").string();
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always ? "rewritten at every read" : "rewritten once");
        writeFile("effect-conf/OriginalEffect.vcp", EffectsOld);
        form->LoadEffectPackages();
        ASSERT_EQ(Captions(form->LstVwSkillEffect), (std::vector<std::string>{"1111", "3333"}));
        ui.messages.clear();
        ui.errors.clear();
        FileReadSeam seam;
        rewriteDuringReads(seam, "effect-conf/OriginalEffect.vcp", EffectsNew, always);
        form->SpBtnEffectRefreshClick();
        if (!always) {
            EXPECT_EQ(Captions(form->LstVwSkillEffect), (std::vector<std::string>{"2222", "4444"}));
            EXPECT_EQ(form->SkillEffectTable[2222]->Params[0]->Value, 2222);
            // (The values of the effects gone wait for them, and are named.)
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.messages[0].starts_with("重新加载特技效果成功！\n")) << ui.messages[0];
            EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
        } else {
            EXPECT_TRUE(Captions(form->LstVwSkillEffect).empty());
            EXPECT_EQ(ui.errors, std::vector<std::string>{"无法打开文件 " + original + "：" + KeptChanging});
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_TRUE(ui.messages[0].starts_with("已重新加载特技效果包：")) << ui.messages[0];
            EXPECT_NE(ui.messages[0].find("以下特技效果包没有载入：" + original + "。"), std::string::npos);
        }
    }
}

TEST_F(RewrittenFiles, TheCustomPageOpensOneVersionWholeOrRefusesThePackageSayingWhy)
{
    ASSERT_EQ(PackageOld.size(), PackageNew.size());
    addPackage("Pkg", PackageOld);
    const std::string file = (dir / "customize" / "Pkg.vcp").string();
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always ? "rewritten at every read" : "rewritten once");
        writeFile("customize/Pkg.vcp", PackageOld);
        ui.messages.clear();
        FileReadSeam seam;
        rewriteDuringReads(seam, "customize/Pkg.vcp", PackageNew, always);
        openPackage("Pkg");
        if (!always) {
            ASSERT_EQ(form->LstVwCMItems.count(), 2);
            EXPECT_EQ(form->LstVwCMItems.item(0).Caption, "cccc");
            EXPECT_EQ(form->LstVwCMItems.item(1).Caption, "dddd");
            EXPECT_EQ(form->CustomItemTable[1]->Params[0]->Value, 4444);
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        } else {
            EXPECT_EQ(form->LstVwCMItems.count(), 0);
            EXPECT_EQ(ui.messages, std::vector<std::string>{"读取自定义配置文件失败！无法打开文件 " + file + "：" +
                                                            KeptChanging + "。"});
        }
    }
}

TEST_F(RewrittenFiles, AValuesFileRewrittenDuringTheOpenIsTakenWhole)
{
    addPackage("Pkg", PackageOld);
    writeFile("customize/Pkg.vcpv", "aaaa:T,1234\r\nbbbb:F,5678\r\n");
    FileReadSeam seam;
    rewriteDuringReads(seam, "customize/Pkg.vcpv", "aaaa:F,8765\r\nbbbb:T,4321\r\n", false, 8);
    openPackage("Pkg");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(form->CustomItemTable[0]->Enabled);
    EXPECT_EQ(form->CustomItemTable[0]->Params[0]->Value, 8765);
    EXPECT_TRUE(form->CustomItemTable[1]->Enabled);
    EXPECT_EQ(form->CustomItemTable[1]->Params[0]->Value, 4321);
}

// The open remembers the bytes of the very read its package came from: a
// file that changed after that read is told as changed since the open, also
// when it changed before the open ended.
TEST_F(RewrittenFiles, TheOpenPackageIsComparedWithTheFileItWasReadFrom)
{
    addPackage("Pkg", PackageOld);
    const std::string changed = CustomPackageXml(Item("aaaa", 1111) + Item("bbbb", 3334));
    {
        // Any read of the file after the package's own changes it.
        FileReadSeam seam;
        int reads = 0;
        const std::string path = (dir / "customize" / "Pkg.vcp").string();
        seam.afterPiece = [&](const std::string &read, std::uint64_t bytes) {
            if (read == path && bytes == 4 && ++reads == 2)
                seam.rewrite(path, changed);
        };
        openPackage("Pkg");
        ASSERT_EQ(form->CustomItemTable[1]->Params[0]->Value, 3333);
        if (reads < 2)
            seam.rewrite(path, changed);
    }
    form->logOn = true;
    EXPECT_EQ(form->ApplyCustomPackage(true), "");
    auto logs = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir / "log"), {});
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = common::GbkToUtf8(readFile("log/" + logs[0].filename().string()));
    EXPECT_NE(log.find("其文件在打开之后有改动"), std::string::npos) << log;
}
