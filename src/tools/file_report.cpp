/*
 * Builds an HTML report of one file and writes it to request.reportPath: a heading with an
 * optional library thumbnail, a table of the file's facts, then one section per kind of map
 * listing its distinct map paths. Each picture the page shows is saved as a JPEG into a folder
 * named after the report and placed beside it, and the page refers to pictures there by relative
 * links. ReportWriter gathers the page in a Page, saves pictures as it goes, and writes the page
 * only once every picture has been saved. The result is "" on success, else the first error met.
 */
#include "tools/file_report.h"

#include <array>
#include <filesystem>

#include "common/encoding.h"
#include "common/text.h"
#include "maps/picture_sizes.h"
#include "maps/poser_paths.h"
#include "model/model.h"
#include "platform/files.h"
#include "platform/path_case.h"

namespace vandrel {

namespace {

constexpr const char* kFonts = "Verdana, Arial, Helvetica, sans - serif";

// One map section of the page. `heading` follows an opening font tag still missing its ">", so it
// begins with ">"; `prefix` names the section's pictures, as in "tex 0.jpg".
struct Section {
  MapField kind;
  const char* heading;
  const char* none;
  const char* prefix;
};
constexpr std::array<Section, 4> kSections{{
    {MapField::Texture, ">Texture maps</font></h3>", "<em>No texture maps</em>", "tex"},
    {MapField::Bump, ">Bump maps</font></h3>", "<em>No bump maps</em>", "bump"},
    {MapField::Reflection, ">Reflection maps</font></h3>", "<em>No reflection maps</em>", "reflection"},
    {MapField::Transparency, ">Transparency maps</font></h3>", "<em>No transparency maps</em>",
     "transparency"},
}};

// A picture reference: bytes that would break a URL are escaped, so the
// page finds a folder whatever its name (a browser reads a backslash as "/").
std::string UrlPart(const std::string& text) {
  // Each escaped byte becomes "%" and two uppercase hex digits: "#" (0x23) gives "%23", a byte
  // 0xE9 gives "%E9", and a blank is kept as it is.
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x80 || c == '%' || c == '#' || c == '?' || c == '"' || c == '&' || c == '\\' || c < 0x20) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A text of the page: Poser text and file names alike in their Unicode form
// (the page is UTF-8), then escaped.
std::string Html(const std::string& text) { return HtmlEscape(PoserTextToUtf8(text)); }

// "N/A" when the picture's size cannot be told.
std::string PictureSize(const std::string& filePath) {
  const std::string size = PictureSizeOf(filePath);
  return size.empty() ? "N/A" : size;
}

// Holds the page's text; every line ends with CR LF.
class Page {
 public:
  void Line(std::string_view text) {
    out_ += text;
    out_ += "\r\n";
  }
  std::string& text() { return out_; }

 private:
  std::string out_;
};

class ReportWriter {
 public:
  ReportWriter(const ReportRequest& request, const FileFactsSource& files, const DisplayLocale& locale,
               ReportPictures& pictures)
      : request_(request), files_(files), locale_(locale), pictures_(pictures) {
    // The pictures folder sits in the report's own folder, so the page can refer to it by its name
    // alone.
    folderName_ = ReportImagesFolderName(request.reportPath);
    folder_ = JoinPath(FolderOf(request.reportPath), folderName_);
  }

  // Returns "" or the error. A failed picture ends the run before the page is written; pictures
  // saved before it are left in the folder.
  std::string Write() {
    const std::string name = Html(request_.labels.FileName);
    const std::string font = "<font size=\"3\" face=\"" + std::string(kFonts) + "\">";
    page_.Line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    page_.Line("<html>");
    page_.Line("<head>");
    page_.Line("<title>" + name + "</title>");
    page_.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    page_.Line("</head>");
    page_.Line("<body text=\"#033D5B\">");

    // The thumbnail is used only when a PNG path was found and converting it gave a value. An
    // empty JPEG fails in SavePicture and stops the report.
    const std::string png = LibraryThumbnailOf(request_.fileName);
    std::optional<std::string> thumbnail;
    if (!png.empty()) thumbnail = pictures_.LibraryThumbnailJpeg(png);
    if (thumbnail) {
      if (!SavePicture("thumbnail.jpg", *thumbnail)) return error_;
      page_.Line("<table width=\"400\" border=\"0\">");
      page_.Line("  <tr>");
      page_.Line("    <td width=\"93\"><img src=\"" + Reference("thumbnail.jpg") + "\"></td>");
      page_.Line("    <td><h3>" + font + name + "</font></h3></td>");
      page_.Line("  </tr>");
      page_.Line("</table>");
    } else {
      page_.Line("<h3>" + font + name + "</font></h3>");
    }

    const FileInfoLabels& l = request_.labels;
    page_.Line("<font size=\"2\" face=\"" + std::string(kFonts) + "\">");
    page_.Line("<table width=\"400\" border=\"1\">");
    Fact("File type", l.FileType);
    // An empty read version is shown as "N/A".
    Fact("Required Poser version", request_.readVersion.empty() ? "N/A" : request_.readVersion);
    Fact("File size", l.Size);
    Fact("Creation date", CreationDateText(request_.fileName, files_, locale_));
    Fact("No. of objects", l.Figures);
    Fact("No. of body parts", l.Actors);
    Fact("No. of materials", l.Materials);
    Fact("No. of sub-divided materials", l.SdMats);
    Fact("No. of body part and prop channels", l.Channels);
    Fact("No. of pose channels", l.Pose);
    Fact("No. of morph channels", l.Morph);
    Fact("No. of null channels", l.Null);
    page_.Line("</table>");

    // Sections follow kSections order: texture, bump, reflection, transparency.
    for (const Section& section : kSections)
      if (!MapSection(section)) return error_;
    page_.Line("</font>");
    page_.Line("</body>");
    page_.Line("</html>");
    // Written last, so a failure during picture saving leaves no page behind.
    const std::string error = WriteFileAtomic(request_.reportPath, page_.text());
    if (!error.empty()) return "The report " + request_.reportPath + " could not be written: " + error;
    return {};
  }

 private:
  void Fact(const char* label, const std::string& value) {
    page_.Line("  <tr>");
    page_.Line(std::string("    <td><font size=2>") + label + "</font></td>");
    page_.Line("    <td><font size=2>" + Html(value) + "</font></td>");
    page_.Line("  </tr>");
  }

  // Only the folder name is URL- and HTML-escaped; the picture name is appended as it is.
  std::string Reference(const std::string& picture) const {
    return HtmlEscape(UrlPart(folderName_)) + "/" + picture;
  }

  bool SavePicture(const std::string& picture, const std::string& jpeg) {
    if (jpeg.empty()) {
      error_ = "The picture " + picture + " of the report could not be made.";
      return false;
    }
    // The folder is made on the first picture saved; a report without pictures makes no folder.
    if (!FolderExists(folder_)) {
      std::error_code ec;
      std::filesystem::create_directory(folder_, ec);
      if (ec) {
        error_ = "The folder " + folder_ + " could not be created: " + ec.message();
        return false;
      }
    }
    const std::string error = WriteFileAtomic(JoinPath(folder_, picture), jpeg, false);
    if (!error.empty()) {
      error_ = "The picture " + JoinPath(folder_, picture) + " could not be written: " + error;
      return false;
    }
    return true;
  }

  // Paths come from DistinctMapPaths, so a map used by several materials is listed once.
  bool MapSection(const Section& section) {
    page_.Line("<h3><font size=\"2\" face=\"" + std::string(kFonts) + "\"" + section.heading);
    const std::vector<std::string> paths = DistinctMapPaths(section.kind);
    if (paths.empty()) {
      page_.Line(section.none);
      return true;
    }
    page_.Line("<table width=\"600\" border=\"1\">");
    // `n` counts every path, including those not found, so picture numbers can skip. With a
    // missing second map, the names are "tex 0.jpg" and "tex 2.jpg".
    for (std::size_t n = 0; n < paths.size(); ++n) {
      const std::string stored = Html(paths[n]);
      const std::string file = PoserPathToFilePath(paths[n]);
      const std::optional<FileFacts> facts = files_.Facts(file);
      page_.Line("  <tr>");
      // A map file that is not there gets a row with its stored path and no picture.
      if (!facts) {
        page_.Line("    <td width=\"93\"><font size=2>File not found</font></td>");
        page_.Line("    <td><font size=2>" + stored + "</font></td>");
      } else {
        const std::string picture = std::string(section.prefix) + " " + std::to_string(n) + ".jpg";
        if (!SavePicture(picture, pictures_.MapPictureJpeg(file))) return false;
        page_.Line("    <td width=\"93\"><img src=\"" + Reference(picture) + "\"></td>");
        page_.Line("    <td><font size=2>" + stored + "<br>");
        page_.Line("      <li>Dimensions: " + Html(PictureSize(file)) + "</li>");
        page_.Line("      <li>File size: " + Html(MegabytesText(facts->size, locale_)) + " MB</li>");
        page_.Line("      <li>Created: " + Html(FormatDateTime(facts->created, locale_)) +
                   "</li></font></td>");
      }
      page_.Line("  </tr>");
    }
    page_.Line("</table>");
    return true;
  }

  const ReportRequest& request_;
  const FileFactsSource& files_;
  const DisplayLocale& locale_;
  ReportPictures& pictures_;
  std::string folderName_, folder_, error_;
  Page page_;
};

}  // namespace

// The report's name without its last extension, plus "_Images": "Chair.html" gives "Chair_Images",
// "a.b.htm" gives "a.b_Images", and "Chair" gives "Chair_Images".
std::string ReportImagesFolderName(const std::string& reportPath) {
  const std::string name = FileNameOf(reportPath);
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + "_Images";
}

// Drops the last four characters and then a trailing ".", so "Chair.pp2" and "Chair.abcd" both
// give "Chair.png". A name under four characters gives "".
std::string LibraryThumbnailOf(const std::string& fileName) {
  if (fileName.size() < 4) return {};
  std::string base = Left(fileName, fileName.size() - 4);
  if (EndsWith(base, ".")) base.pop_back();
  const std::string png = base + ".png";
  if (FileExists(png)) return png;
  // When that PNG is missing, the name as stored in its folder is tried. If none is found, the PNG
  // path is returned anyway and the picture source decides.
  const std::string stored = FindStoredName(FolderOf(png), FileNameOf(png));
  return stored.empty() ? png : JoinPath(FolderOf(png), stored);
}

std::string WriteFileReport(const ReportRequest& request, const FileFactsSource& files,
                            const DisplayLocale& locale, ReportPictures& pictures) {
  // A new writer per report, so no page text or error carries over between calls.
  return ReportWriter(request, files, locale, pictures).Write();
}

}  // namespace vandrel
