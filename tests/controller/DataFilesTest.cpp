/*
 * Tests XmlData without a server. It covers refreshing the Documents copies of the bundled tables
 * when the stored build version changes, and the per-table version store with the request built
 * from it and the check of table names. documents() first waits for FileWriteQueue, because the
 * copies are queued there.
 */
#include "ControllerTestSupport.h"

#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/XmlData.h"

#include "platform/AtomicFile.h"

#include <string>

using platform::Value;

namespace {

class DataFilesTest : public ControllerTest {
  protected:
    XmlData& xml = XmlData::getInstance();
    // A file of Documents, once the copies on their way to it are written.
    std::optional<std::string> documents(const std::string& name) const {
        FileWriteQueue::getInstance().waitForQueue();
        return platform::AtomicFile::readFile(tables->documentsDir() / name);
    }
};

} // namespace

TEST_F(DataFilesTest, AnUpdateRefreshesTheDocumentsCopiesOnce) {
    // The list names 11 tables; each gets a stale copy marked as version A, and the stored version
    // is set to match.
    ASSERT_EQ(xml.getXmlList().size(), 11u);
    for (const std::string& name : xml.getXmlList())
        TableFixtures::writeBytes(tables->documentsDir() / (name + ".xml"), "copy of version A");
    defaults->set("version", "A");
    // Only sys_weibo is given new bundle contents, so its copy shows the refresh.
    tables->writeBundle("sys_weibo", TableFixtures::rows(R"(<r id="1" info="新"/>)"));

    // A new version replaces every copy with the bundle's bytes and stores "B".
    xml.copyXmlFileToDocuments("B");
    EXPECT_EQ(defaults->get("version").stringValue(), "B");
    for (const std::string& name : xml.getXmlList()) {
        std::optional<std::string> bundle = platform::AtomicFile::readFile(tables->bundleDir() / name);
        EXPECT_EQ(documents(name + ".xml"), bundle) << name; // a table missing from the bundle leaves no copy
    }
    // The bundle holds the table enciphered, and the copy is the same bytes.
    EXPECT_EQ(documents("sys_weibo.xml"),
              TableFixtures::encipher(TableFixtures::rows(R"(<r id="1" info="新"/>)")));

    // A second call does nothing; this build's version is another one.
    TableFixtures::writeBytes(tables->documentsDir() / "sys_weibo.xml", "changed since");
    // The stored version is already "B", so the copy edited since stays as it is.
    xml.copyXmlFileToDocuments("B");
    EXPECT_EQ(documents("sys_weibo.xml"), std::optional<std::string>("changed since"));
    defaults->set("version", GameConvert::getGameVersion());
    // With no argument the build's own version is compared, and it now matches the stored one.
    xml.copyXmlFileToDocuments();
    EXPECT_EQ(documents("sys_weibo.xml"), std::optional<std::string>("changed since"));
}

TEST_F(DataFilesTest, VersionsKeyedByTableName) {
    // A table never given a version reads "0".
    EXPECT_EQ(xml.xmlVersion("sys_task"), "0");
    xml.setXmlVersion("sys_task", "7");
    EXPECT_EQ(xml.xmlVersion("sys_task"), "7");
    EXPECT_EQ(xml.xmlVersion("sys_shop"), "0");

    // The request lists all 11 tables, each version as a number.
    Value request = xml.formatXmlRequest();
    EXPECT_EQ(request.count(), 11u);
    EXPECT_EQ(request["sys_task"], Value(7));
    EXPECT_EQ(request["sys_citizen_zh-Hans"], Value(0));

    for (const char* name : {"sys_activefloor", "sys_randomDrop", "sys_info_zh-Hans"})
        EXPECT_TRUE(XmlData::isTableName(name)) << name;
    // A path, a bare word, a name with .xml, an empty name and sys_info_en are all refused.
    for (const char* name : {"../info.json", "evil", "sys_task.xml", "", "sys_info_en"})
        EXPECT_FALSE(XmlData::isTableName(name)) << name;
}
