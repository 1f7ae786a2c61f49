// SPDX-License-Identifier: MIT
// The picture of the conserved subnetwork in the window: the summary's button opens it, the
// wheel with Ctrl zooms it, "Save As..." writes it, and the chart window saves its chart.
#include "ui_fixture.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>

#include <set>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"
#include "ui_screen.h"

namespace {

// Two triangles: every alignment conserves all three edges.
const char* const triangle1 = "a b\nb c\na c\n";
const char* const triangle2 = "x y\ny z\nx z\n";

class ConservedViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (!ui) return;
    ui_type(ui->load_graph1_disp, dir.write("n1.txt", triangle1));
    ui_type(ui->load_graph2_disp, dir.write("n2.txt", triangle2));
    ui_type(ui->output_dir_disp, dir.path());
    ui_type(ui->output_prefix_disp, "run");
    ui_type(ui->pop_size_disp, "4");
    ui_type(ui->num_gens_disp, "2");
    ui_type(ui->n_threads_disp, "1");
  }
  // Ctrl and one step of the wheel over the picture (up: dy -1).
  void ctrl_wheel(int dy) {
    Fl_Window* w = ui->conserved.window;
    Fl::e_x = w->w() / 2;
    Fl::e_y = (w->h() - 40) / 2;
    Fl::e_x_root = w->x() + Fl::e_x;
    Fl::e_y_root = w->y() + Fl::e_y;
    Fl::e_dx = 0;
    Fl::e_dy = dy;
    Fl::e_state = FL_CTRL;
    Fl::handle(FL_MOUSEWHEEL, w);
    Fl::e_state = 0;
  }
  scratch_dir dir;
};

}  // namespace

TEST_F(ConservedViewTest, TheSummaryOpensThePictureWhichZoomsAndSaves) {
  {
    dialog_watch watch(ui->main_window);
    watch.press_next_button("Show Conserved Subnetwork");
    ui_click(ui->run_sim_btn);
    run_end();
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_EQ(watch.messages[0].substr(0, 29), "ORLAN++ has finished running.");
  }
  Fl_Double_Window* window = ui->conserved.window;
  ASSERT_NE(window, nullptr);
  ui_pointer_to_corner();
  ui_settle();
  EXPECT_TRUE(window->shown());
  EXPECT_STREQ(window->label(), "ORLAN++ conserved subnetwork");
  // The picture of three labelled nodes, all of it in view, not a blank area.
  const int width = ui->conserved.canvas->w(), height = ui->conserved.canvas->h();
  EXPECT_GT(width, 100);
  EXPECT_GT(height, 100);
  EXPECT_LE(width + 20, window->w());
  const std::vector<unsigned long> pixels = ui_screen(window, 0, 0, width, height);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
  const std::set<unsigned long> colours(pixels.begin(), pixels.end());
  EXPECT_GT(colours.size(), 3u);  // white, the nodes' blue, edges and text

  ctrl_wheel(-1);
  EXPECT_DOUBLE_EQ(ui->conserved.zoom(), 1.25);
  EXPECT_NEAR(ui->conserved.canvas->w(), width * 1.25, 1.0);
  ctrl_wheel(1);
  EXPECT_DOUBLE_EQ(ui->conserved.zoom(), 1.0);
  EXPECT_EQ(ui->conserved.canvas->w(), width);

  // Each "Save As..." asks for a file (cancelled here: the chooser's answers are not
  // reliable while it reads its folder); the save itself is what the chooser's answer calls.
  {
    dialog_watch watch(ui->main_window);
    ui_click(ui->conserved.save_button);
    ui_click(ui->progress.save_button);
    // Under load this driver's synthetic click on a button outside the main window now and
    // then opens its chooser a second time (a real click, by xdotool, opens it once): which
    // choosers opened is what counts.
    EXPECT_EQ(std::set<std::string>(watch.choosers.begin(), watch.choosers.end()),
              (std::set<std::string>{"Select where to save the picture",
                                     "Select where to save the chart"}));
  }
  EXPECT_EQ(ui->conserved.save(dir.file("picture.png").c_str()), 0);
  EXPECT_EQ(ui->conserved.save(dir.file("picture.svg").c_str()), 0);
  EXPECT_EQ(ui->progress.save_chart(dir.file("chart.svg").c_str()), 0);
  // The window shows the saved PNG at its own size.
  const std::string png = read_file(dir.file("picture.png"));
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  auto word = [&](size_t at) {
    long v = 0;
    for (size_t i = 0; i < 4; i++) v = v * 256 + static_cast<unsigned char>(png[at + i]);
    return v;
  };
  EXPECT_EQ(word(16), width);
  EXPECT_EQ(word(20), height);
  const std::string svg = read_file(dir.file("picture.svg"));
  for (const char* label : {"a=", "b=", "c="})
    EXPECT_NE(svg.find(std::string("<title>") + label), std::string::npos) << label;
  EXPECT_NE(read_file(dir.file("chart.svg")).find(">Best S3 per generation</text>"),
            std::string::npos);
}

TEST_F(ConservedViewTest, ALargePictureOpensFittedAndZoomsByDrawingAgain) {
  // Twelve hubs in a path, each with 99 leaves: a picture of 1 200 dots, far larger than the
  // window.
  std::string sif;
  for (int h = 0; h < 12; h++) {
    const std::string hub = "h" + std::to_string(h) + "=H";
    if (h > 0) sif += "h" + std::to_string(h - 1) + "=H i " + hub + "\n";
    for (int l = 0; l < 99; l++) sif += hub + " i l" + std::to_string(h * 100 + l) + "=L\n";
  }
  const std::string prefix = dir.path() + "/big";
  dir.write("big_final_visualize.sif", sif);
  const draw_job job{prefix.c_str(), "n1.txt", "n2.txt", ORL_MEASURE_S3, 1, nullptr, nullptr};
  ASSERT_EQ(ui->conserved.open(&job), 0) << orl_errstr;
  Fl_Double_Window* window = ui->conserved.window;
  ui_settle();
  // The whole picture is in view.
  EXPECT_LT(ui->conserved.zoom(), 1.0);
  EXPECT_LE(ui->conserved.canvas->w() + 20, window->w());
  EXPECT_LE(ui->conserved.canvas->h() + 20 + 34, window->h());
  const double fitted = ui->conserved.zoom();
  const int fitted_w = ui->conserved.canvas->w();
  // Zoomed in, the picture is drawn again at that size (a PNG of Graphviz's, not a scaled
  // copy of the one shown).
  ctrl_wheel(-1);
  EXPECT_DOUBLE_EQ(ui->conserved.zoom(), fitted * 1.25);
  EXPECT_NEAR(ui->conserved.canvas->w(), fitted_w * 1.25, 2.0);
  Fl_Image* shown = ui->conserved.canvas->image();
  ASSERT_NE(dynamic_cast<Fl_PNG_Image*>(shown), nullptr);
  EXPECT_NEAR(shown->w(), fitted_w * 1.25, 2.0);
}

TEST_F(ConservedViewTest, AFileThatCannotBeWrittenIsReported) {
  {
    dialog_watch watch(ui->main_window);
    watch.press_next_button("Show Conserved Subnetwork");
    ui_click(ui->run_sim_btn);
    run_end();
  }
  ASSERT_NE(ui->conserved.window, nullptr);
  const std::string missing = dir.file("no/such/folder.svg");
  EXPECT_EQ(ui->conserved.save(missing.c_str()), 1);
  EXPECT_STREQ(orl_errstr, ("draw_run_pictures: Couldn't open file: " + missing).c_str());
  orl_outcome_clear();
}
