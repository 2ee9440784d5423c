// Test support for the zeldata commands: a private folder with a data folder
// inside, the tool run in-process with its output captured, and file
// helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "tools/zeldata/zeldata.h"

class ZeldataTest : public ::testing::Test {
 protected:
  void TearDown() override { clear_drive_folders(); }

  int run(std::vector<std::string> words) {
    std::ostringstream out, err;
    int status = run_zeldata(words, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  // Runs the tool with `input` as its standard input.
  int run_with_input(std::vector<std::string> words, const std::string& input) {
    std::istringstream in(input);
    std::streambuf* saved = std::cin.rdbuf(in.rdbuf());
    int status = run(std::move(words));
    std::cin.rdbuf(saved);
    return status;
  }

  std::string write_csv(const std::string& name, const std::string& text) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The names in a folder, sorted.
  static std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string data() const { return folder_ + "/data"; }

  void make_list() {
    std::filesystem::create_directory(data());
    ASSERT_EQ(run({"init", data()}), 0) << err_;
  }

  TestFolder temp_{"zeldata"};
  std::string folder_ = temp_.path().string();
  std::string out_;
  std::string err_;
};
