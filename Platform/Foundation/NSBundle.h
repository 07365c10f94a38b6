#pragma once
// The program's resources: the folder Resources/ with images/, the agreement
// page and the coupon database schema.
//
// The main bundle's folder is found at run time: Resources/ beside the program
// (the build links build/Resources to the source folder; an install puts it
// beside the binary), else the source tree's Resources/ known at compile time.
//
// As on the phone, where a bundle's resources sit side by side, a resource is
// looked up by name in the folder itself and then in each folder directly
// inside it (in name order), so "logo" of type "png" finds images/logo.png.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class NSBundle {
public:
    static std::shared_ptr<NSBundle> mainBundle();
    // Where the main bundle's folder is, for a program in `programDirectory`.
    static std::filesystem::path locateResources(const std::filesystem::path& programDirectory);

    explicit NSBundle(std::filesystem::path resourcePath) : resourcePath_(std::move(resourcePath)) {}

    const std::filesystem::path& resourcePath() const { return resourcePath_; }
    std::filesystem::path imagesDirectory() const { return resourcePath_ / "images"; }

    // The full path of the regular file `name`.`type` (type may be empty, or
    // start with a dot), or nullopt when there is none. Names that climb out of
    // the folder ("..", absolute paths) find nothing.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;

private:
    std::filesystem::path resourcePath_;
};
