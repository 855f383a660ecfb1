// The package pages on a form of their own, over a write-recording fake game,
// in a fresh program folder, with a scripted Ui.
#pragma once

#include "forms/ScriptedUi.h"
#include "packages/PackagePages.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class PagesForm : public forms::Form, public packages::PackageHost, public packages::TPackagePages {
public:
    PagesForm();

    game::PatchWriter &Game() override { return writer; }
    void SetProgress(int n) override { progress.push_back(n); }
    std::string PackageAppPath() const override { return appPath; }
    bool PackageLogOn() const override { return logOn; }
    bool PackageConvertText() const override { return convertText; }
    bool PackageGameAttached() const override { return attached; }
    std::vector<packages::StatusRow> PackageStatusRows() const override { return statusRows; }
    int PackagePageHeight() const override { return 570; }
    // The main window words it (app/WriteFailure.h); this says only what ended.
    std::string PackageWritingEnded() override
    {
        return writer.gameGone() ? "game left" : writer.writingEnded() ? "write failed" : "";
    }

    FakeGameMemory memory;
    game::PatchWriter writer;
    std::vector<int> progress;
    std::string appPath;
    bool logOn = false;
    bool convertText = false;
    bool attached = true;
    std::vector<packages::StatusRow> statusRows;
};

class PagesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeFile(const std::string &relative, const std::string &contents);
    std::string readFile(const std::string &relative) const;
    // Writes a custom package and lists the folder.
    void addPackage(const std::string &name, const std::string &xml);
    // Selects the package's row and opens it.
    void openPackage(const std::string &name);

    std::filesystem::path dir;
    forms::ScriptedUi ui;
    std::unique_ptr<forms::ScopedUi> scope;
    std::unique_ptr<PagesForm> form;
};

// A text file in UTF-16 (little- or big-endian) with its byte-order mark.
std::string Utf16File(const std::string &utf8, bool bigEndian);

// XML pieces for fixture packages.
std::string EffectPackageXml(const std::string &items);
std::string CustomPackageXml(const std::string &items, const std::string &name = "Pkg");
std::string NumberParam(const std::string &name, const std::string &address, int length, int value,
                        const std::string &extra = "");

}  // namespace testsupport
