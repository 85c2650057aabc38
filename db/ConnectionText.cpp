#include "db/ConnectionText.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

namespace kalvo::db {

namespace {

const std::string kMascara = "****";

// A masked text and the values it hid, as written.
struct Mascarado {
    std::string texto;
    std::vector<std::string> segredos;
};

std::string minusculas(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool espaco(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool hexa(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string aparado(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && espaco(s[b]))
        ++b;
    while (e > b && espaco(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// %XX escapes decoded; a '%' that starts no escape stays as written.
std::string decodificado(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexa(s[i + 1]) && hexa(s[i + 2])) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A conninfo value as libpq reads it: quotes removed, backslash escapes resolved.
std::string semAspas(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size())
            out += s[++i];
        else if (s[i] != '\'')
            out += s[i];
    }
    return out;
}

bool nomeiaSenha(const std::string& chave) { return minusculas(chave).find("password") != std::string::npos; }

bool soDigitos(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The query of a URI ("a=1&password=x&b=2") with password values masked. A piece without '=' after a password
// belongs to it (an unescaped '&' inside the password).
std::string consultaMascarada(const std::string& consulta, std::vector<std::string>& segredos)
{
    std::vector<std::string> partes;
    for (std::size_t b = 0;;) {
        const std::size_t e = consulta.find('&', b);
        partes.push_back(consulta.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos)
            break;
        b = e + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        out += i ? "&" : "";
        const std::size_t igual = partes[i].find('=');
        if (igual == std::string::npos || !nomeiaSenha(aparado(decodificado(partes[i].substr(0, igual))))) {
            out += partes[i];
            continue;
        }
        out += partes[i].substr(0, igual + 1) + kMascara;
        std::string valor = partes[i].substr(igual + 1);
        while (i + 1 < partes.size() && partes[i + 1].find('=') == std::string::npos)
            valor += "&" + partes[++i];
        segredos.push_back(valor);
    }
    return out;
}

// The part of a URI after "://" masked: the user-info's password (up to the last '@', so an '@', '/' or ':'
// inside the password stays hidden), a non-numeric port where no '@' marks the user-info (everything after it
// goes), and password query parameters.
std::string restoDeUriMascarado(const std::string& resto, std::vector<std::string>& segredos)
{
    std::string out;
    std::size_t inicioHosts = 0;
    const std::size_t arroba = resto.rfind('@');
    if (arroba != std::string::npos) {
        const std::string usuario = resto.substr(0, arroba);
        const std::size_t doisPontos = usuario.find(':');
        if (doisPontos == std::string::npos) {
            out = usuario + "@";
        } else {
            out = usuario.substr(0, doisPontos + 1) + kMascara + "@";
            segredos.push_back(usuario.substr(doisPontos + 1));
        }
        inicioHosts = arroba + 1;
    }
    const std::size_t fimHosts = std::min(resto.find_first_of("/?", inicioHosts), resto.size());
    if (arroba == std::string::npos) {
        // Without an '@' a "user:password" reads as "host:port": a port that is no number is hidden with all
        // that follows it.
        for (std::size_t b = inicioHosts; b < fimHosts;) {
            const std::size_t e = std::min(resto.find(',', b), fimHosts);
            const std::size_t colchete = resto[b] == '[' ? resto.find(']', b) : std::string::npos;
            const std::size_t porta = resto.find(':', colchete != std::string::npos && colchete < e ? colchete : b);
            if (porta < e && !soDigitos(resto.substr(porta + 1, e - porta - 1))) {
                segredos.push_back(resto.substr(porta + 1));
                return resto.substr(0, porta + 1) + kMascara;
            }
            b = e + 1;
        }
    }
    out += resto.substr(inicioHosts, fimHosts - inicioHosts);
    const std::size_t interrogacao = resto.find('?', fimHosts);
    if (interrogacao == std::string::npos)
        return out + resto.substr(fimHosts);
    return out + resto.substr(fimHosts, interrogacao + 1 - fimHosts)
           + consultaMascarada(resto.substr(interrogacao + 1), segredos);
}

// Free text masked from its first "scheme://" on as a URI: the user-info runs to the last '@', so no password
// of a "scheme://user:secret@" after that point shows.
std::string urisMascaradas(const std::string& texto, std::vector<std::string>& segredos)
{
    const std::size_t marca = texto.find("://");
    if (marca == std::string::npos)
        return texto;
    return texto.substr(0, marca + 3) + restoDeUriMascarado(texto.substr(marca + 3), segredos);
}

Mascarado mascarado(const std::string& conexao);

// A key=value conninfo, read as libpq reads it. Clean: each password value masked (values that hold a
// connection string of their own are masked in turn). Not clean: everything after the first "password".
Mascarado chaveValorMascarado(const std::string& s)
{
    Mascarado m;
    const std::size_t n = s.size();
    std::size_t i = 0, copiado = 0;
    bool limpo = true;
    auto pulaEspacos = [&] {
        while (i < n && espaco(s[i]))
            ++i;
    };
    while (true) {
        pulaEspacos();
        if (i == n)
            break;
        const std::size_t inicioChave = i;
        while (i < n && !espaco(s[i]) && s[i] != '=')
            ++i;
        const std::string chave = s.substr(inicioChave, i - inicioChave);
        pulaEspacos();
        if (i == n || s[i] != '=') {
            limpo = false;
            break;
        }
        ++i;
        pulaEspacos();
        const std::size_t inicioValor = i;
        if (i < n && s[i] == '\'') {
            bool fechado = false;
            for (++i; i < n && !fechado; ++i) {
                if (s[i] == '\\')
                    ++i;
                else
                    fechado = s[i] == '\'';
            }
            i = std::min(i, n);
            if (!fechado && !nomeiaSenha(chave)) {
                limpo = false;
                break;
            }
        } else {
            for (; i < n && !espaco(s[i]); ++i)
                if (s[i] == '\\')
                    ++i;
            i = std::min(i, n);
        }
        const std::string valor = s.substr(inicioValor, i - inicioValor);
        std::string trocado = valor;
        if (nomeiaSenha(chave)) {
            m.segredos.push_back(valor);
            trocado = kMascara;
        } else if (valor.find("://") != std::string::npos || valor.find('=') != std::string::npos) {
            Mascarado dentro = mascarado(semAspas(valor));
            if (!dentro.segredos.empty()) {
                m.segredos.insert(m.segredos.end(), dentro.segredos.begin(), dentro.segredos.end());
                trocado = dentro.texto;
            }
        }
        m.texto += s.substr(copiado, inicioValor - copiado) + trocado;
        copiado = i;
    }
    if (limpo) {
        m.texto += s.substr(copiado);
        return m;
    }
    m.texto.clear();
    m.segredos.clear();
    const std::size_t palavra = minusculas(s).find("password");
    const std::string antes = palavra == std::string::npos ? s : s.substr(0, palavra + 8);
    m.texto = urisMascaradas(antes, m.segredos);
    if (palavra != std::string::npos) {
        m.segredos.push_back(s.substr(palavra + 8));
        m.texto += kMascara;
    }
    return m;
}

Mascarado mascarado(const std::string& conexao)
{
    const std::size_t inicio = std::min(conexao.find_first_not_of(" \t\r\n"), conexao.size());
    const std::string minusc = minusculas(conexao.substr(inicio, 13));
    for (const std::string esquema : {"postgresql://", "postgres://"})
        if (minusc.rfind(esquema, 0) == 0) {
            Mascarado m;
            const std::size_t resto = inicio + esquema.size();
            m.texto = conexao.substr(0, resto) + restoDeUriMascarado(conexao.substr(resto), m.segredos);
            return m;
        }
    return chaveValorMascarado(conexao);
}

bool alfanumerico(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Every occurrence of `de` in `texto` replaced by `para`; with `palavraInteira`, only those with no letter or
// digit on either side.
void trocaTodos(std::string& texto, const std::string& de, const std::string& para, bool palavraInteira = false)
{
    if (de.empty())
        return;
    for (std::size_t p = texto.find(de); p != std::string::npos;) {
        const std::size_t fim = p + de.size();
        const bool colado = (p > 0 && alfanumerico(texto[p - 1])) || (fim < texto.size() && alfanumerico(texto[fim]));
        if (palavraInteira && colado) {
            p = texto.find(de, p + 1);
            continue;
        }
        texto.replace(p, de.size(), para);
        p = texto.find(de, p + para.size());
    }
}

// The passwords libpq itself reads from the connection string (none when it cannot read it).
std::vector<std::string> senhasLidasPelaLibpq(const std::string& conexao)
{
    std::vector<std::string> senhas;
    char* erro = nullptr;
    PQconninfoOption* opcoes = PQconninfoParse(conexao.c_str(), &erro);
    PQfreemem(erro);
    if (!opcoes)
        return senhas;
    for (PQconninfoOption* o = opcoes; o->keyword; ++o)
        if (o->val && *o->val && nomeiaSenha(o->keyword))
            senhas.emplace_back(o->val);
    PQconninfoFree(opcoes);
    return senhas;
}

} // namespace

std::string ConnectionText::semSenha(const std::string& conexao) { return mascarado(conexao).texto; }

std::string ConnectionText::mensagemSemSenha(const std::string& mensagem, const std::string& conexao,
                                             const std::string& senhaUsada)
{
    std::string out = mensagem;
    const Mascarado m = mascarado(conexao);
    trocaTodos(out, conexao, m.texto);

    std::vector<std::string> candidatos = senhasLidasPelaLibpq(conexao);
    std::vector<std::string> pedacos;
    candidatos.push_back(senhaUsada);
    for (const std::string& segredo : m.segredos)
        for (const std::string& forma :
             {segredo, semAspas(segredo), decodificado(segredo), decodificado(semAspas(segredo))}) {
            candidatos.push_back(forma);
            candidatos.push_back(aparado(forma));
            // libpq quotes pieces of what it could not read (words, query pieces) and takes a password cut at a
            // stray '@', '/' or ':' for host, port or database.
            std::size_t b = 0;
            for (std::size_t e = 0; e <= forma.size(); ++e)
                if (e == forma.size() || espaco(forma[e]) || std::strchr("&@:/,'", forma[e]) != nullptr) {
                    pedacos.push_back(forma.substr(b, e - b));
                    b = e + 1;
                }
        }
    auto maioresPrimeiro = [](const std::string& a, const std::string& b) { return a.size() > b.size(); };
    std::sort(candidatos.begin(), candidatos.end(), maioresPrimeiro);
    std::sort(pedacos.begin(), pedacos.end(), maioresPrimeiro);
    for (const std::string& c : candidatos)
        trocaTodos(out, c, kMascara);
    // A short piece is hidden where it stands alone: inside a word it tells nothing.
    for (const std::string& p : pedacos)
        trocaTodos(out, p, kMascara, p.size() < 3);
    return out;
}

} // namespace kalvo::db
