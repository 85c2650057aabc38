#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kalvo::reinf {

// The EFD-Reinf schema folder: the root holds the XSD files directly or in version subfolders
// (`v2_01_02/`, `v1_05_01/`). Finds a schema file by its name and layout version, or by the
// namespace a document declares. Safe to share between threads.
class SchemaCatalog {
public:
    // Throws std::runtime_error "Pasta de esquemas não encontrada: <root>" when the folder does not exist.
    explicit SchemaCatalog(std::string schemaRoot);

    const std::string& root() const { return root_; }

    // Path of "<schemaName>-v<versionText>.xsd" (versionText like "2_01_02") in the root or in any
    // version subfolder. Throws std::runtime_error naming the expected file when it is missing.
    std::string schemaFile(const std::string& schemaName, const std::string& versionText) const;

    // Path of the schema whose targetNamespace is `ns`
    // ("http://www.reinf.esocial.gov.br/schemas/<name>/v<version>"); nullopt when no schema of the
    // folder declares it. The folder's namespaces are read once, on first use.
    std::optional<std::string> fileForNamespace(const std::string& ns) const;

private:
    std::string root_;
    mutable std::once_flag scanned_;
    mutable std::map<std::string, std::string> byNamespace_;
};

}  // namespace kalvo::reinf
