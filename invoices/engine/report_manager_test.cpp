/*
 * Tests frReportManager against a test engine from testing::EngineFolder, which logs each engine
 * entry call as a text line and can be scripted: queued answers for dialog boxes, and the
 * variables KASA_REPORT_ANSWERS and KASA_REPORT_RETVAL that force an entry's answer or return
 * value as "Name=value" pairs. The tests cover a full preview sequence, the option objects,
 * argument conversions and tmp_ exchange variables, results taken from engine answers, a closed
 * manager, load failures ending the program after disconnecting the session, the single class
 * object and reaching the exports by name.
 */
#include "invoices/engine/report_manager.h"

#include <gtest/gtest.h>

#include "invoices/engine/engine_exports.h"
#include "invoices/engine/engine_fixture.h"
#include "invoices/engine/report_options.h"
#include "runtime/cp1250.h"

namespace invoices::engine {
namespace {

using Lines = std::vector<std::string>;

class ReportManagerTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder; engine.start() serves as a manager already Init'ed on it.
  testing::EngineFolder engine;
};

// Checks the exact engine call order and the filled-in defaults, e.g. SetVisualActions(2) logged
// as (2,0) and SetWorkArea("TABELA",3) as ("TABELA",3,0,0).
TEST_F(ReportManagerTest, InvoicePreviewSequenceReachesTheEngine) {
  engine.folder().write("FAKTURA_KNJIGE1.FR3", "kasa-report 1\nband title\n  text 1 1 \"{naslov}\"\n");
  engine.script().add("1");  // the preview's box naming its PDF
  auto cls = std::static_pointer_cast<ReportManagerClass>(manager_class().as_object());
  rt::Value made = cls->New(rt::Args{rt::Value("VALMERIX9.DLL")});
  auto manager = std::static_pointer_cast<ReportManager>(made.as_object());
  // A nonzero handle means the engine was loaded.
  EXPECT_NE(manager->frSystHandle(), 0);
  EXPECT_EQ(manager->send("SetTitle", {rt::Value("KIVO")}), rt::Value(true));
  EXPECT_EQ(manager->send("SetVisualActions", {rt::Value(2)}), rt::Value(true));
  EXPECT_EQ(manager->send("SetWorkArea", {rt::Value("TABELA"), rt::Value(3)}), rt::Value(true));
  EXPECT_EQ(manager->send("LoadFromFile", {rt::Value(engine.folder().file("FAKTURA_KNJIGE1.FR3"))}), rt::Value(true));
  // ShowReport and ClearDataSets give the manager itself, where the setters above give the
  // engine's true.
  EXPECT_EQ(manager->send("ShowReport", {}), made);
  EXPECT_EQ(manager->send("ClearDataSets", {}), made);
  EXPECT_EQ(manager->DestroyFR(), made);

  // InitSyst comes from Init and CloseSyst from DestroyFR, bracketing every other call.
  EXPECT_EQ(engine.take_log(),
            (Lines{"InitSyst()", "SetTitle(\"KIVO\")", "SetVisualActions(2,0) tmp_ParamA=NIL tmp_ParamB=NIL",
                   "SetWorkArea(\"TABELA\",3,0,0) tmp_Params=NIL",
                   "LoadFromFile(\"" + engine.folder().file("FAKTURA_KNJIGE1.FR3") + "\")", "ShowReport(0)",
                   "ClearDataSets()", "CloseSyst()"}));
  EXPECT_EQ(manager->frSystHandle(), 0);
  // DestroyFR clears all four option members as well as the handle.
  for (const char* member : {"PrintOptions", "PreviewOptions", "EngineOptions", "ReportOptions"}) {
    EXPECT_TRUE(manager->member(member).is_nil()) << member;
  }
}

// Each option member carries its own class name, and an option's call reaches the engine through
// the manager's handle.
TEST_F(ReportManagerTest, StartedManagerCarriesItsFourOptionObjects) {
  auto manager = engine.start();
  const std::pair<const char*, const char*> members[] = {{"PrintOptions", "frPrintOptions"},
                                                         {"PreviewOptions", "frPreviewOptions"},
                                                         {"EngineOptions", "frEngineOptions"},
                                                         {"ReportOptions", "frReportOptions"}};
  for (const auto& [member, cls] : members) {
    rt::Value option = manager->member(member);
    ASSERT_TRUE(option.is_object()) << member;
    EXPECT_EQ(option.as_object()->class_name(), cls);
  }
  // An option object reaches the engine through its manager.
  auto print = std::static_pointer_cast<ReportOption>(manager->member("PrintOptions").as_object());
  EXPECT_EQ(print->send("SetShowDialog", {rt::Value(false)}), rt::Value(true));
  EXPECT_EQ(engine.take_log(), (Lines{"SetShowDialog(0)"}));
}

// Table of argument conversions: logicals become 1 or 0, missing numbers 0, missing texts "", and
// some calls pass values through the tmp_ variables shown after the call.
TEST_F(ReportManagerTest, ConversionsAndExchangeVariables) {
  auto manager = engine.start();
  rt::Value list = rt::Value::array({rt::Value("x")});
  struct Case {
    const char* method;
    rt::Args args;
    std::string logged;
  };
  // The third and fourth SetVisualActions arguments land crosswise in tmp_ParamB and tmp_ParamA;
  // DeleteVariable and DeleteCategory reach entries spelled DeletVariable and DeletCategory.
  const Case cases[] = {
      {"SetVisualActions",
       {rt::Value(3), rt::Value(true), rt::Value("x"), rt::Value("y")},
       "SetVisualActions(3,1) tmp_ParamA=\"y\" tmp_ParamB=\"x\""},
      {"SetWorkArea",
       {rt::Value("PDV"), rt::Value(4), rt::Value(true), list},
       "SetWorkArea(\"PDV\",4,1,1) tmp_Params={\"x\"}"},
      {"PrepareReport", {}, "PrepareReport(0)"},
      {"Print", {}, "Print(0)"},
      {"Print", {rt::Value(true)}, "Print(1)"},
      {"Print", {rt::Value(false)}, "Print(0)"},
      {"AddFunction", {rt::Value("F")}, "AddFunction(\"F\",\"\",\"\")"},
      {"SaveToFile", {rt::Value("/tmp/r.fr3")}, "SaveToFile(\"/tmp/r.fr3\")"},
      {"SetUserDataSet", {rt::Value("A"), rt::Value(1)}, "SetUserDataSet(\"A\",1) tmp_Params={NIL,NIL,NIL,NIL,NIL}"},
      {"SetProperty", {rt::Value("o"), rt::Value("p"), rt::Value(5)}, "SetProperty(\"o\",\"p\") tmp_Param=5"},
      {"DeleteVariable", {rt::Value("v")}, "DeletVariable(\"v\")"},
      {"DeleteCategory", {rt::Value("c")}, "DeletCategory(\"c\")"},
      {"GetVariable", {rt::Value("v")}, "GetVariable(\"v\") tmp_RetVal=NIL"},
  };
  for (const Case& c : cases) {
    manager->send(c.method, c.args);
    // The log is taken after each call so one case's lines never mix with the next.
    EXPECT_EQ(engine.take_log(), Lines{c.logged}) << c.method;
  }
}

// During the call the engine sees 12 in tmp_Param, and afterwards the caller's "mine" is back.
TEST_F(ReportManagerTest, CallersExchangeVariableIsHiddenAndKept) {
  auto manager = engine.start();
  rt::vars::set_public("tmp_Param", rt::Value("mine"));
  manager->send("SetVariable", {rt::Value("naziv"), rt::Value(12)});
  EXPECT_EQ(engine.take_log(), Lines{"SetVariable(\"naziv\") tmp_Param=12"});
  EXPECT_EQ(rt::vars::get("tmp_Param"), rt::Value("mine"));
}

TEST_F(ReportManagerTest, EngineAnswersBecomeResults) {
  auto manager = engine.start();
  // Four queued box answers: three for the forced answers and one for the missing template.
  for (int box = 0; box < 4; ++box) engine.script().add("1");  // "cannot be read"
  // Each of the answers 0, 2 and -1 makes LoadFromFile give false.
  for (const char* answer : {"0", "2", "-1"}) {
    ::setenv("KASA_REPORT_ANSWERS", (std::string("LoadFromFile=") + answer).c_str(), 1);
    EXPECT_EQ(manager->send("LoadFromFile", {rt::Value("x.fr3")}), rt::Value(false)) << answer;
  }
  // Without the template the engine refuses the load.
  ::unsetenv("KASA_REPORT_ANSWERS");
  EXPECT_EQ(manager->send("LoadFromFile", {rt::Value(engine.folder().file("none.fr3"))}), rt::Value(false));
  // With no return value forced, GetErrors gives no value.
  EXPECT_TRUE(manager->send("GetErrors", {}).is_nil());
  ::setenv("KASA_REPORT_RETVAL", "GetErrors=pogresno", 1);
  EXPECT_EQ(manager->send("GetErrors", {}), rt::Value("pogresno"));
  // The return value travels through tmp_RetVal, which does not exist after the call when the
  // caller had none.
  EXPECT_FALSE(rt::vars::exists("tmp_RetVal"));
}

// After DestroyFR: a setter gives false, ShowReport gives self, GetVariable gives nil, and nothing
// reaches the log.
TEST_F(ReportManagerTest, ClosedManagerMakesNoEngineCall) {
  auto manager = engine.start();
  rt::Value self = rt::Value(rt::ObjectRef(manager));
  manager->DestroyFR();
  // Drops the CloseSyst line so the final check sees only later calls.
  engine.take_log();
  EXPECT_EQ(manager->send("SetTitle", {rt::Value("x")}), rt::Value(false));
  EXPECT_EQ(manager->send("ShowReport", {}), self);
  EXPECT_TRUE(manager->send("GetVariable", {rt::Value("v")}).is_nil());
  EXPECT_EQ(manager->DestroyFR(), self);
  EXPECT_TRUE(engine.take_log().empty());
}

// New with no arguments falls back to FRsyst.DLL, which the folder lacks, so the error box shows
// and rt::ProgramEnd is thrown.
TEST_F(ReportManagerTest, DefaultEngineFileAndMissingEngineEndTheProgram) {
  auto cls = std::static_pointer_cast<ReportManagerClass>(manager_class().as_object());
  // Answers the error box.
  engine.script().add("OK");
  EXPECT_THROW(cls->New(rt::Args{}), rt::ProgramEnd);
  const auto& log = engine.script().log();
  ASSERT_FALSE(log.empty());
  const ui::LogEntry& box = log.back();
  EXPECT_EQ(box.title, "GREŠKA u Report Manageru"_w);
  ASSERT_EQ(box.lines.size(), 6u);
  EXPECT_EQ(box.lines[0], "Nema report fajla: FRsyst.DLL");
  EXPECT_EQ(box.lines[1], std::string(42, '-'));
  EXPECT_EQ(box.lines[2], "Broj: 2") << "no such file";
  EXPECT_EQ(box.lines[5], "  ");
  // No InitSyst was logged: the engine never started.
  EXPECT_TRUE(engine.take_log().empty());
}

// A file that exists but is no library fails the same way, with a different error number in the
// box.
TEST_F(ReportManagerTest, ABrokenEngineFileEndsTheProgram) {
  engine.folder().write("BROKEN.DLL", "not a library");
  auto cls = std::static_pointer_cast<ReportManagerClass>(manager_class().as_object());
  engine.script().add("OK");
  EXPECT_THROW(cls->New(rt::Args{rt::Value("BROKEN.DLL")}), rt::ProgramEnd);
  EXPECT_EQ(engine.script().log().back().lines[0], "Nema report fajla: BROKEN.DLL");
  EXPECT_EQ(engine.script().log().back().lines[2], "Broj: 8") << "there, but no library";
}

// The host's session object: records the messages it is sent and whether the
// program had ended by then.
class Session : public rt::Object {
 public:
  std::string class_name() const override { return "SESSION"; }
  rt::Value send(std::string_view message, const rt::Args&) override {
    // The suffix marks a message that came after the end hook ran, so the test can tell the order.
    calls.push_back(std::string(message) + (ended ? " after the end" : ""));
    return rt::Value();
  }
  std::vector<std::string> calls;
  bool ended = false;
};

TEST_F(ReportManagerTest, ALoadFailureDisconnectsTheSessionBeforeTheEnd) {
  auto session = std::make_shared<Session>();
  rt::vars::set_public("oSession", rt::Value(rt::ObjectRef(session)));
  // The hook sets ended before throwing, so a logged "disconnect" without the suffix proves the
  // disconnect came first.
  rt::set_program_end_hook([&] {
    session->ended = true;
    throw rt::ProgramEnd();
  });
  engine.script().add("OK");
  auto cls = std::static_pointer_cast<ReportManagerClass>(manager_class().as_object());
  EXPECT_THROW(cls->New(rt::Args{rt::Value("NEMA.DLL")}), rt::ProgramEnd);
  EXPECT_EQ(session->calls, Lines{"disconnect"});
  // Without a session object the program simply ends.
  rt::vars::set_public("oSession", rt::Value("nije objekat"));
  engine.script().add("OK");
  EXPECT_THROW(cls->New(rt::Args{rt::Value("NEMA.DLL")}), rt::ProgramEnd);
  EXPECT_EQ(session->calls.size(), 1u);
}

TEST_F(ReportManagerTest, ClassFunctionGivesOneClassObject) {
  // The same value on each call.
  EXPECT_EQ(manager_class(), manager_class());
  EXPECT_EQ(manager_class().as_object()->class_name(), "frReportManager");
}

// Init on a running manager closes the old engine before starting the new one, and fresh option
// objects exist afterwards.
TEST_F(ReportManagerTest, ASecondInitClosesTheFirstEngine) {
  auto manager = engine.start();
  manager->send("Init", {rt::Value("VALMERIX9.DLL")});
  EXPECT_EQ(engine.take_log(), (Lines{"CloseSyst()", "InitSyst()"}));
  EXPECT_TRUE(manager->member("PrintOptions").is_object());
  manager->DestroyFR();
}

// Registers the engine exports under a library name and calls class functions by that name;
// DONOTHING gives no value, and the remaining names only need to be found.
TEST_F(ReportManagerTest, ExportsAreReachableByName) {
  const auto& entries = engine_exports();
  const rt::ExportTable table{"PELTIRA", entries.data(), entries.size()};
  rt::register_library(&table);
  EXPECT_EQ(rt::call("PELTIRA", "FRREPORTMANAGER", {}), std::optional<rt::Value>(manager_class()));
  EXPECT_EQ(rt::call("PELTIRA", "FRPRINTOPTIONS", {}), std::optional<rt::Value>(option_class(OptionKind::Print)));
  EXPECT_EQ(rt::call("PELTIRA", "DONOTHING", {rt::Value(1)}), std::optional<rt::Value>(rt::Value()));
  for (const char* name : {"FRENGINEOPTIONS", "FRPREVIEWOPTIONS", "FRREPORTOPTIONS", "FNDBSTRUCT", "CHECKDBELOADED"}) {
    EXPECT_NE(rt::find_export("PELTIRA", name), nullptr) << name;
  }
}

}  // namespace
}  // namespace invoices::engine
