// The tests that run vantorel-convert (VT_CONVERTER) as a program: each in a fresh working folder
// laid out as the viewer's, Content/models and Content/Textures, with an output folder out/.
#pragma once

#include "tests/run_command.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline CommandResult convert(const std::string& arguments)
{
    return runCommand(std::string(VT_CONVERTER) + " " + arguments);
}

class ConvertFolder : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override { std::filesystem::create_directories("out"); }

    static void addModel(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        writeBytes("Content/models/" + name + ".m3", bytes);
    }
    static void addTexture(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        writeBytes("Content/Textures/" + name + "_diffuse.dds", bytes);
    }
};
