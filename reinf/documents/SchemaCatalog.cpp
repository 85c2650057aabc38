/*
 * Maps a schema name and version, or a document's namespace, to an XSD path under one root folder.
 * Both lookups go through searchFolders, which sees the root and its direct subfolders but nothing
 * deeper. The lookup by name asks the disk on every call, while the lookup by namespace reads the
 * files once and then answers from a map.
 */
#include "reinf/documents/SchemaCatalog.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "reinf/documents/XmlInput.h"

namespace kalvo::reinf {

namespace {

namespace fs = std::filesystem;

// The root first, then its subfolders in name order, so the lookup does not depend on the order
// in which the file system lists them.
std::vector<fs::path> searchFolders(const fs::path& root)
{
    std::vector<fs::path> folders{root};
    std::vector<fs::path> subfolders;
    std::error_code ec;
    // With the error code, a root that cannot be opened gives no entries instead of an exception,
    // and the search is left with the root alone.
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory(ec))
            subfolders.push_back(entry.path());
    std::sort(subfolders.begin(), subfolders.end());
    folders.insert(folders.end(), subfolders.begin(), subfolders.end());
    return folders;
}

// Empty stands for a file that does not parse or declares no target namespace; the scan leaves
// such files out instead of failing.
std::string targetNamespaceOf(const fs::path& file)
{
    XmlDocPtr doc(xmlReadFile(file.string().c_str(), nullptr, XmlInput::parseOptions()));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return {};
    xmlChar* value = xmlGetProp(root, BAD_CAST "targetNamespace");
    std::string ns = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return ns;
}

}  // namespace

SchemaCatalog::SchemaCatalog(std::string schemaRoot) : root_(std::move(schemaRoot))
{
    std::error_code ec;
    if (root_.empty() || !fs::is_directory(root_, ec))
        throw std::runtime_error("Pasta de esquemas não encontrada: " + root_);
}

std::string SchemaCatalog::schemaFile(const std::string& schemaName, const std::string& versionText) const
{
    const std::string fileName = schemaName + "-v" + versionText + ".xsd";
    std::error_code ec;
    // The first hit wins, so a file in the root hides one of the same name in a subfolder.
    for (const auto& folder : searchFolders(root_)) {
        fs::path candidate = folder / fileName;
        if (fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    throw std::runtime_error("Arquivo de esquema não encontrado: " + fileName + " (pasta " + root_ + ")");
}

std::optional<std::string> SchemaCatalog::fileForNamespace(const std::string& ns) const
{
    // Concurrent first callers wait here until the scan is done. After it the map is only read, so
    // the lookup below needs no lock; files added later are not seen.
    std::call_once(scanned_, [this] {
        std::error_code ec;
        for (const auto& folder : searchFolders(root_)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(folder, ec))
                if (entry.is_regular_file(ec) && entry.path().extension() == ".xsd")
                    files.push_back(entry.path());
            // Directory order is unspecified; sorting makes the winner among files with the same
            // namespace the same on every run.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                std::string target = targetNamespaceOf(file);
                if (!target.empty())
                    byNamespace_.emplace(target, file.string());  // the first found wins
            }
        }
    });
    auto found = byNamespace_.find(ns);
    if (found == byNamespace_.end())
        return std::nullopt;
    return found->second;
}

}  // namespace kalvo::reinf
