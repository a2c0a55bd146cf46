/*
 * Tests the option objects on a started manager: the logged defaults for missing arguments,
 * results derived from engine answers, values passed through tmp_Param and tmp_RetVal, callers'
 * tmp_ variables kept, and class objects whose options stop reaching the engine after DestroyFR.
 */
#include "invoices/engine/report_options.h"

#include <gtest/gtest.h>

#include "invoices/engine/engine_fixture.h"

namespace invoices::engine {
namespace {

using Lines = std::vector<std::string>;

class ReportOptionsTest : public ::testing::Test {
 protected:
  // The option object stored in the manager's member of that name.
  std::shared_ptr<ReportOption> option(const char* member) {
    return std::static_pointer_cast<ReportOption>(manager->member(member).as_object());
  }
  rt::Value self_of(const std::shared_ptr<ReportOption>& o) { return rt::Value(rt::ObjectRef(o)); }

  testing::EngineFolder engine;
  // Declared after engine, so the engine folder exists when the manager is started.
  std::shared_ptr<ReportManager> manager = engine.start();
};

TEST_F(ReportOptionsTest, MissingArgumentsBecomeTheirDefaults) {
  struct Case {
    const char* member;
    const char* method;
    std::string logged;
  };
  // Each method sent with no arguments: some logicals default to 1 and others to 0, print flags
  // log 2, counts log -1, and texts log "".
  const Case cases[] = {
      {"EngineOptions", "SetConvertNulls", "SetConvertNulls(1)"},
      {"EngineOptions", "SetPrintIfEmpty", "SetPrintIfEmpty(1)"},
      {"EngineOptions", "SetDoublePass", "SetDoublePass(0)"},
      {"EngineOptions", "SetSilentMode", "SetSilentMode(0)"},
      {"EngineOptions", "SetUseFileCache", "SetUseFileCache(0)"},
      {"EngineOptions", "SetNewSilentMode", "SetNewSilentMode(NIL)"},
      {"EngineOptions", "SetMaxMemSize", "SetMaxMemSize(NIL)"},
      {"EngineOptions", "SetTempDir", "SetTempDir(\"\") tmp_RetVal=NIL"},
      {"PreviewOptions", "SetAllowEdit", "SetAllowEdit(1)"},
      {"PreviewOptions", "SetDoubleBuffered", "SetDoubleBuffered(1)"},
      {"PreviewOptions", "SetMaximized", "SetMaximized(1)"},
      {"PreviewOptions", "SetOutlineExpand", "SetOutlineExpand(1)"},
      {"PreviewOptions", "SetOutlineVisible", "SetOutlineVisible(0)"},
      {"PreviewOptions", "SetShowCaptions", "SetShowCaptions(0)"},
      {"PreviewOptions", "SetButtons", "SetButtons(0)"},
      {"PreviewOptions", "SetOutlineWidth", "SetOutlineWidth(120)"},
      {"PreviewOptions", "SetZoomMode", "SetZoomMode(-1)"},
      {"PreviewOptions", "SetZoom", "SetZoom(0) tmp_Param=NIL"},
      {"PrintOptions", "SetCopies", "SetCopies(-1)"},
      {"PrintOptions", "SetPrintPages", "SetPrintPages(-1)"},
      {"PrintOptions", "SetCollate", "SetCollate(2)"},
      {"PrintOptions", "SetShowDialog", "SetShowDialog(2)"},
      {"PrintOptions", "SetReverse", "SetReverse(2)"},
      {"PrintOptions", "SetPrinter", "SetPrinter(0,\"\") tmp_RetVal=\"\""},
      {"PrintOptions", "SetPageNumbers", "SetPageNumbers(0,\"\") tmp_RetVal=\"\""},
      {"PrintOptions", "ClearOptions", "ClearOptions()"},
      {"ReportOptions", "SetCompressed", "SetCompressed(-1) tmp_RetVal=NIL"},
      {"ReportOptions", "SetAuthor", "SetAuthor(\"\") tmp_RetVal=NIL"},
      {"ReportOptions", "SetVersion", "SetVersion() tmp_Param={NIL,NIL,NIL,NIL}"},
  };
  for (const Case& c : cases) {
    option(c.member)->send(c.method, {});
    EXPECT_EQ(engine.take_log(), Lines{c.logged}) << c.method;
  }
}

// SetShowDialog gives false for a forced answer, while SetAllowEdit gives the option whatever the
// answer; SetCopies gives its number back.
TEST_F(ReportOptionsTest, ResultsFollowTheEngineAnswer) {
  auto print = option("PrintOptions");
  auto preview = option("PreviewOptions");
  for (const char* answer : {"0", "2", "-1"}) {
    ::setenv("KASA_REPORT_ANSWERS", (std::string("SetShowDialog=") + answer + ";SetAllowEdit=" + answer).c_str(), 1);
    EXPECT_EQ(print->send("SetShowDialog", {rt::Value(false)}), rt::Value(false)) << answer;
    EXPECT_EQ(preview->send("SetAllowEdit", {rt::Value(true)}), self_of(preview)) << answer;
  }
  ::setenv("KASA_REPORT_ANSWERS", "SetCopies=3", 1);
  EXPECT_EQ(print->send("SetCopies", {rt::Value(3)}), rt::Value(3));
  ::unsetenv("KASA_REPORT_ANSWERS");
  // With no forced answer SetShowDialog gives true.
  EXPECT_EQ(print->send("SetShowDialog", {rt::Value(false)}), rt::Value(true));
  EXPECT_EQ(engine.take_last_log_line(), "SetShowDialog(0)");

  // Without a name SetPrinter logs flag 0 and gives an empty text; with a name the flag is 1.
  EXPECT_EQ(print->send("SetPrinter", {}), rt::Value(""));
  print->send("SetPrinter", {rt::Value("HP")});
  EXPECT_EQ(engine.take_last_log_line(), "SetPrinter(1,\"HP\") tmp_RetVal=\"\"");

  auto report = option("ReportOptions");
  // SetAuthor gives the engine's return value, nil while none is forced.
  EXPECT_TRUE(report->send("SetAuthor", {}).is_nil());
  ::setenv("KASA_REPORT_RETVAL", "SetAuthor=Pera", 1);
  EXPECT_EQ(report->send("SetAuthor", {rt::Value("Pera")}), rt::Value("Pera"));

  auto options = option("EngineOptions");
  // SetNewSilentMode gives no value, while SetMaxMemSize gives the option.
  EXPECT_TRUE(options->send("SetNewSilentMode", {rt::Value(5)}).is_nil());
  EXPECT_EQ(options->send("SetMaxMemSize", {}), self_of(options));
}

TEST_F(ReportOptionsTest, VersionAndZoomGoThroughTmpParam) {
  auto report = option("ReportOptions");
  rt::Value two = rt::Value::array({rt::Value(1), rt::Value(2)});
  rt::Value sent = report->send("SetVersion", {two});
  // The caller's two-element array was padded to four in place, and that same array comes back.
  EXPECT_EQ(two.as_array().size(), 4u);
  EXPECT_EQ(sent, two);
  rt::Value five = rt::Value::array({rt::Value(1), rt::Value(2), rt::Value(3), rt::Value(4), rt::Value(5)});
  report->send("SetVersion", {five});
  // A five-element array goes through whole, without trimming to four.
  EXPECT_EQ(engine.take_log(), (Lines{"SetVersion() tmp_Param={1,2,NIL,NIL}", "SetVersion() tmp_Param={1,2,3,4,5}"}));

  auto preview = option("PreviewOptions");
  EXPECT_TRUE(preview->send("SetZoom", {}).is_nil());
  // SetZoom gives back the zoom it sent, which appears both as the argument and in tmp_Param.
  EXPECT_EQ(preview->send("SetZoom", {rt::Value(150)}), rt::Value(150));
  EXPECT_EQ(engine.take_last_log_line(), "SetZoom(150) tmp_Param=150");
}

TEST_F(ReportOptionsTest, CallersTmpVariablesKeepTheirValues) {
  rt::vars::set_public("tmp_RetVal", rt::Value("r"));
  rt::vars::set_public("tmp_Param", rt::Value("p"));
  option("ReportOptions")->send("SetName", {rt::Value("n")});
  option("PreviewOptions")->send("SetZoom", {rt::Value(2)});
  EXPECT_EQ(rt::vars::get("tmp_RetVal"), rt::Value("r"));
  EXPECT_EQ(rt::vars::get("tmp_Param"), rt::Value("p"));
  // The log shows what the engine saw: each call hides only the variable it uses, so SetName
  // leaves tmp_Param visible and SetZoom leaves tmp_RetVal visible.
  EXPECT_EQ(engine.take_log(),
            (Lines{"SetName(\"n\") tmp_Param=\"p\" tmp_RetVal=NIL", "SetZoom(2) tmp_Param=2 tmp_RetVal=\"r\""}));
}

TEST_F(ReportOptionsTest, ClassObjectsMakeObjectsOnAManager) {
  rt::Value cls = option_class(OptionKind::Preview);
  // option_class gives the same value on each call.
  EXPECT_EQ(cls, option_class(OptionKind::Preview));
  EXPECT_EQ(cls.as_object()->class_name(), "frPreviewOptions");
  rt::Value made = std::static_pointer_cast<ReportOptionClass>(cls.as_object())->New(rt::Value(rt::ObjectRef(manager)));
  auto preview = std::static_pointer_cast<ReportOption>(made.as_object());
  preview->send("SetBounds", {rt::Value(1), rt::Value(2), rt::Value(3), rt::Value(4)});
  EXPECT_EQ(engine.take_log(), Lines{"SetBounds(1,2,3,4)"});
  // After DestroyFR the object reaches no engine.
  manager->DestroyFR();
  // Drops the CloseSyst line.
  engine.take_log();
  // On a closed manager a setter makes no engine call and gives the option.
  EXPECT_EQ(preview->send("SetMaximized", {}), made);
  EXPECT_TRUE(engine.take_log().empty());
}

}  // namespace
}  // namespace invoices::engine
